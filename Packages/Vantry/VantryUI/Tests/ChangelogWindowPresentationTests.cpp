/*
 * Drives the acknowledgement through its button entry point on a test clock, so a pending save can
 * be observed between start and end. Each test shares one record with the callbacks given to the
 * presentation: the record decides the outcome and counts saves and dismissals. Running until idle
 * takes a press as far as the save's sleep; advancing by one second lets it finish.
 */
#include <gtest/gtest.h>

#include "Concurrency/Sleep.h"
#include "Concurrency/Testing/TestClockScope.h"
#include "Plinth/CustomProtocols/ErrorException.h"
#include "Vantry/VantryUI/ChangelogWindowPresentation.h"

namespace {

// A save that suspends for a second on the test clock and then succeeds or fails as told.
struct RecordingSave {
    // Counted when a save begins, before it suspends, so a second save would show at once.
    int saves = 0;
    int dismissals = 0;
    // Read after the sleep, so the value at the end of the second decides the outcome.
    bool fails = false;
};

// Both callbacks hold the record by shared pointer. The save reads its capture again after
// suspending, and that capture lives in the function stored in the presentation, so the
// presentation has to outlive a pending save.
std::unique_ptr<ChangelogWindowPresentation> presentationFor(const std::shared_ptr<RecordingSave>& record) {
    return std::make_unique<ChangelogWindowPresentation>(
        [record]() -> Concurrency::Task<void> {
            ++record->saves;
            co_await Concurrency::sleep(1);
            if (record->fails) {
                throw ErrorException(
                    Error(QStringLiteral("TestStoreError"), 1, QStringLiteral("The disk is full.")));
            }
        },
        [record] { ++record->dismissals; });
}

} // namespace

TEST(ChangelogWindowPresentation, TwoPressesDuringASuspendedSaveRunOneSave) {
    // Declared first and so destroyed last, after the presentation whose tasks run on it.
    Concurrency::TestClockScope clock;
    auto record = std::make_shared<RecordingSave>();
    auto presentation = presentationFor(record);

    presentation->startAcknowledging();
    presentation->startAcknowledging();
    // Both tasks have run by now: the first waits in its sleep, the second found the flag set and
    // returned.
    clock->runUntilIdle();
    EXPECT_TRUE(presentation->isAcknowledging());
    EXPECT_EQ(record->saves, 1);

    clock->advance(1);
    EXPECT_EQ(record->saves, 1);
    EXPECT_EQ(record->dismissals, 1);
    EXPECT_FALSE(presentation->isAcknowledging());
    EXPECT_FALSE(presentation->acknowledgementFailed());
}

TEST(ChangelogWindowPresentation, AFailureStaysOpenAndTheNextSuccessDismissesOnce) {
    Concurrency::TestClockScope clock;
    auto record = std::make_shared<RecordingSave>();
    record->fails = true;
    auto presentation = presentationFor(record);
    // Counts signals, not values, to show that setting an unchanged flag stays silent.
    int failedChanges = 0;
    QObject::connect(presentation.get(), &ChangelogWindowPresentation::acknowledgementFailedChanged,
                     [&failedChanges] { ++failedChanges; });

    presentation->startAcknowledging();
    clock->advance(1);
    EXPECT_TRUE(presentation->acknowledgementFailed());
    EXPECT_FALSE(presentation->isAcknowledging());
    EXPECT_EQ(record->dismissals, 0);

    record->fails = false;
    presentation->startAcknowledging();
    clock->runUntilIdle();
    // Starting again clears the failure before the save is awaited.
    EXPECT_TRUE(presentation->isAcknowledging());
    EXPECT_FALSE(presentation->acknowledgementFailed());

    clock->advance(1);
    EXPECT_EQ(record->saves, 2);
    EXPECT_EQ(record->dismissals, 1);
    EXPECT_FALSE(presentation->isAcknowledging());
    EXPECT_FALSE(presentation->acknowledgementFailed());
    // One change to true at the failure and one back to false at the retry; the success that
    // follows changes nothing.
    EXPECT_EQ(failedChanges, 2);
}
