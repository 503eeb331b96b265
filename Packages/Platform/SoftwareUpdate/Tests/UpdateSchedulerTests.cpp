/*
 * Checks when the update scheduler asks for a check, with a test clock in place of real waiting.
 * The stored last check and interval live in in-memory defaults, and the fixture counts the checks
 * that fall due.
 */
#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "Platform/SoftwareUpdate/UpdateScheduler.h"
#include "Platform/UserDefaults/UserDefaults.h"

using Platform::SoftwareUpdate::UpdateScheduler;

namespace {

class UpdateSchedulerTest : public ::testing::Test {
protected:
    // The wall clock is derived from the test clock, whose nanoseconds are divided down to whole
    // seconds, so advancing one moves both.
    UpdateScheduler make() {
        return UpdateScheduler(
            defaults, [this] { return start.addSecs(clock->elapsed().count() / 1000000000); },
            [this] { ++checks; });
    }

    Concurrency::TestClockScope clock;
    std::shared_ptr<Platform::UserDefaults> defaults = Platform::UserDefaults::inMemory();
    QDateTime start = QDateTime(QDate(2026, 12, 17), QTime(12, 0), Qt::UTC);
    int checks = 0;
};

} // namespace

TEST_F(UpdateSchedulerTest, TheNextCheckIsOneIntervalAfterThePersistedLastCheck) {
    // 20 of the 24 hours have passed, so 4 remain: nothing happens at 4 h less 1 s, and the check
    // comes a second later.
    defaults->set(start.addSecs(-20 * 3600), UpdateScheduler::lastCheckTimeKey);
    UpdateScheduler scheduler = make();
    EXPECT_EQ(scheduler.intervalSeconds(), 24 * 3600);
    scheduler.start();
    clock->advance(4 * 3600.0 - 1);
    EXPECT_EQ(checks, 0);
    clock->advance(1);
    EXPECT_EQ(checks, 1);
    scheduler.recordCheck();
    EXPECT_EQ(defaults->dateForKey(UpdateScheduler::lastCheckTimeKey), start.addSecs(4 * 3600));
    clock->advance(24 * 3600.0);
    EXPECT_EQ(checks, 2);
}

TEST_F(UpdateSchedulerTest, TheIntervalIsAtLeastAnHourAndALastCheckInTheFutureWaitsOneInterval) {
    // 60 seconds is raised to the minimum of 3600, while 7200 is kept.
    defaults->set(60, UpdateScheduler::checkIntervalKey);
    EXPECT_EQ(make().intervalSeconds(), 3600);
    defaults->set(7200, UpdateScheduler::checkIntervalKey);
    EXPECT_EQ(make().intervalSeconds(), 7200);

    defaults->set(start.addYears(1), UpdateScheduler::lastCheckTimeKey);
    UpdateScheduler scheduler = make();
    scheduler.start();
    clock->advance(7199.0);
    EXPECT_EQ(checks, 0);
    clock->advance(1);
    EXPECT_EQ(checks, 1);
}
