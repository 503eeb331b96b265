/*
 * Checks equality and payload access of UpdateServiceEvent, the value that carries one report from
 * the updater. Events are built through the static factories, then compared whole or read back
 * through kind() and as(), which gives a pointer for the event's own case and null for another.
 */
#include <QString>

#include <gtest/gtest.h>

#include "Vantry/Vantry/UpdateServiceEvent.h"

namespace {

TEST(UpdateServiceEvent, EqualWhenCaseAndPayloadAreEqual) {
    const auto checking = UpdateAvailability::checking(UpdateCheckOrigin::scheduled);
    EXPECT_EQ(UpdateServiceEvent::availabilityChanged(checking),
              UpdateServiceEvent::availabilityChanged(checking));
    // Same case, different payload: comparing the case alone would let this pass as equal.
    EXPECT_NE(UpdateServiceEvent::availabilityChanged(checking),
              UpdateServiceEvent::availabilityChanged(UpdateAvailability::unknown()));
    EXPECT_EQ(UpdateServiceEvent::attentionReceived(UpdateReleaseID(QStringLiteral("1.2"))),
              UpdateServiceEvent::attentionReceived(UpdateReleaseID(QStringLiteral("1.2"))));
    // One unequal ID is enough to tell two events of the same case apart.
    EXPECT_NE(UpdateServiceEvent::attentionReceived(UpdateReleaseID(QStringLiteral("1.2"))),
              UpdateServiceEvent::attentionReceived(UpdateReleaseID(QStringLiteral("1.3"))));
    EXPECT_EQ(UpdateServiceEvent::sessionFinished(), UpdateServiceEvent::sessionFinished());
    // Different cases are unequal whatever they carry, here one without a payload against one
    // with.
    EXPECT_NE(UpdateServiceEvent::sessionFinished(),
              UpdateServiceEvent::availabilityChanged(UpdateAvailability::unknown()));
}

TEST(UpdateServiceEvent, PayloadIsReadForItsCaseOnly) {
    const auto event = UpdateServiceEvent::attentionReceived(UpdateReleaseID(QStringLiteral("1.2")));
    EXPECT_EQ(event.kind(), UpdateServiceEvent::Kind::attentionReceived);
    // ASSERT rather than EXPECT, because the next line dereferences this pointer and the test has
    // to stop if it is null.
    ASSERT_NE(event.as<UpdateServiceEvent::AttentionReceived>(), nullptr);
    EXPECT_EQ(event.as<UpdateServiceEvent::AttentionReceived>()->releaseID.rawValue(), QStringLiteral("1.2"));
    EXPECT_EQ(event.as<UpdateServiceEvent::SessionFinished>(), nullptr);
}

} // namespace
