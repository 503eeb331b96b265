/*
 * Checks that a failing fake returns the given error and stays switched on after a refused request
 * to switch off, with both requests listed in order.
 */
#include <gtest/gtest.h>

#include "Platform/LoginItems/FakeLoginItems.h"

TEST(FakeLoginItems, RecordsRequestsAndKeepsItsStateWhileFailing) {
    Platform::FakeLoginItems items;
    EXPECT_EQ(items.setEnabled(true), std::nullopt);
    EXPECT_TRUE(items.isEnabled());

    const Error failure(QStringLiteral("LoginItemsError"), 2, QStringLiteral("denied"));
    items.setFailure(failure);
    EXPECT_EQ(items.setEnabled(false), failure);
    EXPECT_TRUE(items.isEnabled());
    EXPECT_EQ(items.requests(), (QList<bool>{true, false}));
}
