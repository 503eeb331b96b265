/*
 * Checks the two plain values the controller is built from: the initial state, which callers may
 * change without affecting later ones, and the time source, whose clock and calendar can be
 * replaced.
 */
#include <QCalendar>
#include <QDateTime>

#include <gtest/gtest.h>

#include "Vantry/Vantry/VantryState.h"
#include "Vantry/Vantry/VantryTimeSource.h"

namespace {

TEST(VantryState, TheInitialStateIsAFreshCopyEachTime) {
    VantryState state = VantryState::initial();
    EXPECT_EQ(state.updates, UpdateAvailability::unknown());
    EXPECT_EQ(state.changelog, ChangelogStatus::unavailable());
    // Changes this copy only; a shared initial state would carry the change into the calls below.
    state.changelog = ChangelogStatus::current();
    EXPECT_NE(state, VantryState::initial());
    EXPECT_EQ(VantryState::initial().changelog, ChangelogStatus::unavailable());
    EXPECT_EQ((VantryState{UpdateAvailability::unknown(), ChangelogStatus::current()}), state);
}

TEST(VantryTimeSource, TheLiveClockIsReadAtEveryCall) {
    const VantryTimeSource live = VantryTimeSource::live();
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QDateTime first = live.now();
    EXPECT_LE(before, first);
    // Not strictly greater, since two reads can fall within the same millisecond.
    EXPECT_GE(live.now(), first);

    const QDateTime fixed = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    // Julian is not Qt's default calendar, so the name check shows that the given one is kept.
    const VantryTimeSource stopped{[fixed] { return fixed; }, QCalendar(QCalendar::System::Julian)};
    EXPECT_EQ(stopped.now(), fixed);
    EXPECT_EQ(stopped.now(), fixed);
    EXPECT_EQ(stopped.calendar.name(), QCalendar(QCalendar::System::Julian).name());
}

} // namespace
