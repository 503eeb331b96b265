/*
 * Sends the test process a real SIGTERM and expects it back as a Qt signal.
 */
#include <csignal>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "Platform/System/TerminationSignals.h"

TEST(TerminationSignals, SigtermArrivesAsASignalOnTheMainThread) {
    Platform::System::TerminationSignals termination;
    QSignalSpy spy(&termination, &Platform::System::TerminationSignals::terminationRequested);
    ::raise(SIGTERM);
    // The handler has only written a byte so far; wait runs the event loop that reads it and emits
    // the signal.
    ASSERT_TRUE(spy.wait(2000));
    EXPECT_EQ(spy.takeFirst().at(0).toInt(), SIGTERM);
}
