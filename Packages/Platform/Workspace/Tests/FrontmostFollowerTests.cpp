/*
 * Checks which notifications follow from a sequence of active-window reads. Each case starts a
 * follower with an application in front, or none, feeds it the reads in order, and collects what
 * it tells as short texts. The whole list and the final front application are then compared, so
 * missing, repeated or misordered notifications all fail.
 */
#include <gtest/gtest.h>

#include "Platform/Workspace/FrontmostFollower.h"

using namespace Platform;

namespace {

// The identifier doubles as the name, as these tests have no need for the two to differ.
RunningApplication application(qint64 processIdentifier, const QString& identifier) {
    return {processIdentifier, identifier, identifier, ActivationPolicy::Regular};
}

// The two differ in process as well as in identifier, so they are different applications by either
// measure.
const RunningApplication editor = application(101, QStringLiteral("org.example.Editor"));
const RunningApplication viewer = application(202, QStringLiteral("org.example.Viewer"));

ActiveWindowRead windowOf(const RunningApplication& owner) {
    return {ActiveWindowRead::Kind::Window, owner};
}
// No active window at all, a moment that must not change the application in front.
const ActiveWindowRead noWindow{ActiveWindowRead::Kind::None, std::nullopt};
// Carries an application of its own, so a follower that looked at the owner and not at the kind
// would wrongly activate it.
const ActiveWindowRead ourToolWindow{ActiveWindowRead::Kind::OwnToolWindow,
                                     application(303, QStringLiteral("quillet"))};
// Unlike noWindow, this is a real window with an unknown owner: the application in front has lost
// its place, but no successor can be named.
const ActiveWindowRead unreadableWindow{ActiveWindowRead::Kind::Window, std::nullopt};

// A notification as "Activated org.example.Viewer", to compare whole sequences.
QString describe(const WorkspaceNotification& notification) {
    const QString kind =
        notification.kind == WorkspaceNotification::Kind::Activated     ? QStringLiteral("Activated")
        : notification.kind == WorkspaceNotification::Kind::Deactivated ? QStringLiteral("Deactivated")
                                                                        : QStringLiteral("Other");
    return kind + QLatin1Char(' ') +
           (notification.application ? notification.application->bundleIdentifier.value_or(QString())
                                     : QStringLiteral("nothing"));
}

// The reads are one continuous sequence for a single follower, so the state left by one read is
// the start of the next.
struct FollowCase {
    const char* name;
    std::optional<RunningApplication> frontAtStart;
    QList<ActiveWindowRead> reads;
    QStringList notifications;
    std::optional<RunningApplication> frontAtEnd;
};

class FrontmostFollowerTest : public ::testing::TestWithParam<FollowCase> {};

TEST_P(FrontmostFollowerTest, TellsWhatEachActiveWindowChanged) {
    const FollowCase& example = GetParam();
    // The starting application is given, not announced: no case expects an "Activated" for it.
    FrontmostFollower follower(example.frontAtStart);
    QStringList told;
    for (const ActiveWindowRead& read : example.reads) {
        // One read may give no notification, one, or two, as when the editor gives way to the
        // viewer.
        for (const WorkspaceNotification& notification : follower.follow(read)) {
            told.append(describe(notification));
        }
    }
    EXPECT_EQ(told, example.notifications);
    // Compares all fields of the application, not just its process or identifier.
    EXPECT_EQ(follower.frontmost(), example.frontAtEnd);
}

// In a switch the deactivation comes before the activation, and a second read of the viewer adds
// nothing. In the last case the unreadable window deactivates the editor and leaves nothing in
// front, so the editor's return is announced again, although a plain gap without a window stays
// silent. The case names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Reads, FrontmostFollowerTest,
    ::testing::Values(FollowCase{"NoWindowBetweenTwoWindowsOfTheSameApplication",
                                 editor,
                                 {noWindow, windowOf(editor)},
                                 {},
                                 editor},
                      FollowCase{"NoWindowThenAnotherApplication",
                                 editor,
                                 {noWindow, windowOf(viewer)},
                                 {QStringLiteral("Deactivated org.example.Editor"),
                                  QStringLiteral("Activated org.example.Viewer")},
                                 viewer},
                      FollowCase{"SeveralMomentsWithoutAWindowAroundOurToolWindow",
                                 editor,
                                 {noWindow, ourToolWindow, noWindow, noWindow, windowOf(editor)},
                                 {},
                                 editor},
                      FollowCase{"NoWindowAloneKeepsTheApplicationInFront", editor, {noWindow}, {}, editor},
                      FollowCase{"AnotherApplicationDirectly",
                                 editor,
                                 {windowOf(viewer), windowOf(viewer)},
                                 {QStringLiteral("Deactivated org.example.Editor"),
                                  QStringLiteral("Activated org.example.Viewer")},
                                 viewer},
                      FollowCase{"FirstWindowWithNothingInFront",
                                 std::nullopt,
                                 {noWindow, windowOf(editor)},
                                 {QStringLiteral("Activated org.example.Editor")},
                                 editor},
                      FollowCase{"AWindowWhoseApplicationCannotBeTold",
                                 editor,
                                 {unreadableWindow, windowOf(editor)},
                                 {QStringLiteral("Deactivated org.example.Editor"),
                                  QStringLiteral("Activated org.example.Editor")},
                                 editor}),
    [](const ::testing::TestParamInfo<FollowCase>& example) { return std::string(example.param.name); });

} // namespace
