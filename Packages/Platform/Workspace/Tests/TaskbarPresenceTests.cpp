/*
 * Tests which windows TaskbarPresence speaks up for and when, without a window manager. The
 * presence is given a callback that appends each request to m_applied, and the tests look up what
 * was last asked for a window by its id. Showing and skipping are opposites: a shown presence asks
 * for skips to be false.
 */
#include <optional>
#include <utility>
#include <vector>

#include <QWindow>

#include <gtest/gtest.h>

#include "Platform/Workspace/TaskbarPresence.h"

using Platform::TaskbarPresence;

namespace {

// Records what the presence asks of the display instead of telling the window manager.
class TaskbarPresenceTest : public ::testing::Test {
protected:
    // The callback holds a pointer to the fixture, so a presence must not outlive it; the tests
    // keep theirs as locals.
    TaskbarPresence::Apply recorder() {
        return [this](WId window, bool skips) { m_applied.emplace_back(window, skips); };
    }
    // What was last asked of a window, if anything.
    std::optional<bool> skipsTaskbar(const QWindow& window) const {
        // Later entries overwrite earlier ones, and no entry gives nullopt. Calling winId()
        // creates a native window where there is none yet, so a test that checks for an uncreated
        // window must do that before it asks here.
        std::optional<bool> skips;
        for (const auto& [id, value] : m_applied) {
            if (id == window.winId()) {
                skips = value;
            }
        }
        return skips;
    }

    std::vector<std::pair<WId, bool>> m_applied;
};

} // namespace

TEST_F(TaskbarPresenceTest, OurWindowsFollowTheChoiceWhenItChangesAndWhenTheyAreCreatedLater) {
    QWindow existing;
    existing.create();
    TaskbarPresence presence(true, recorder());
    // Building the presence already applies the choice to windows that exist by then.
    EXPECT_EQ(skipsTaskbar(existing), false);

    QWindow notYetCreated;
    presence.setShown(false);
    EXPECT_EQ(skipsTaskbar(existing), true);
    // A window is not made for the choice's sake; it gets the choice when it is made.
    EXPECT_EQ(notYetCreated.handle(), nullptr);
    notYetCreated.create();
    EXPECT_EQ(skipsTaskbar(notYetCreated), true);

    presence.setShown(true);
    EXPECT_EQ(skipsTaskbar(existing), false);
    EXPECT_EQ(skipsTaskbar(notYetCreated), false);
    QWindow later;
    later.create();
    EXPECT_EQ(skipsTaskbar(later), false);
}

TEST_F(TaskbarPresenceTest, OnlyTopLevelWindowsAndDialogsAreTaskBarWindows) {
    struct Case {
        Qt::WindowType type;
        bool inTaskbar;
    };
    const Case cases[] = {{Qt::Window, true},   {Qt::Dialog, true}, {Qt::Popup, false},
                          {Qt::ToolTip, false}, {Qt::Tool, false},  {Qt::SplashScreen, false}};
    TaskbarPresence presence(false, recorder());
    for (const Case& c : cases) {
        QWindow window;
        window.setFlags(c.type);
        window.create();
        // The check below asks only whether any request was made for this window, on its creation
        // or by this call, and not what its value was.
        presence.setShown(true);
        EXPECT_EQ(skipsTaskbar(window).has_value(), c.inTaskbar) << "window type " << c.type;
        // Entries are matched by window id, and a later window may get the id of one that is
        // already destroyed.
        m_applied.clear();
    }

    QWindow parent;
    parent.create();
    QWindow child(&parent);
    child.create();
    // Drops the requests made when the two windows were created, so the checks see only the answer
    // to setShown(false).
    m_applied.clear();
    presence.setShown(false);
    EXPECT_EQ(skipsTaskbar(parent), true);
    EXPECT_FALSE(skipsTaskbar(child).has_value()) << "a window inside another is not in the task bar";
}
