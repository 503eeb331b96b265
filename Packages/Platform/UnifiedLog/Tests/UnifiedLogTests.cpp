/*
 * Checks how a component name becomes a logging category and how written lines arrive in a
 * LogCapture, which must exist before the first write to record it.
 */
#include <gtest/gtest.h>

#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/UnifiedLog/UnifiedLog.h"

using namespace Platform::UnifiedLog;

TEST(UnifiedLog, CategoryIsTheBundleIdentifierAndTheTypeName) {
    EXPECT_EQ(categoryName("WorkspaceNotificationManager"),
              QStringLiteral("co.ferrowin.Quillet.WorkspaceNotificationManager"));
    // Compares addresses: the second call must find the registered category, not build an equal
    // one.
    EXPECT_EQ(&category("Same"), &category("Same"));
}

TEST(UnifiedLog, WritesInfoAndErrorLevelsThroughTheCategory) {
    LogCapture capture;
    // The percent sign must come through unchanged, so the text cannot be used as a format.
    write("UnifiedLogTests", Level::Info, QStringLiteral("hello 100%"));
    write("UnifiedLogTests", Level::Error, QStringLiteral("broken"));

    const auto entries = capture.entries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].type, QtInfoMsg);
    EXPECT_EQ(entries[0].message, QStringLiteral("hello 100%"));
    EXPECT_EQ(entries[0].category, categoryName("UnifiedLogTests"));
    EXPECT_EQ(entries[1].type, QtCriticalMsg);
    EXPECT_EQ(capture.messages("UnifiedLogTests"),
              (QStringList{QStringLiteral("hello 100%"), QStringLiteral("broken")}));
}
