/*
 * Types real key combinations on an X display and checks which handlers the shared registry runs.
 * The registry tests store or set a binding, type keys through XTestKeyboard and let
 * finishScenario wait for the sentinel's key-up handler; after that the events list is compared.
 * The last test leaves the registry out and lets two grabbers compete for one combination.
 */
#include <X11/keysym.h>

#include <QTest>

#include <gtest/gtest.h>

#include "Platform/HotKeys/HotKeyRegistry.h"
#include "Platform/HotKeys/Testing/XTestKeyboard.h"
#include "Platform/HotKeys/XcbHotKeyGrabber.h"
#include "Platform/UserDefaults/UserDefaults.h"

using Platform::HotKeyBinding;
using Platform::HotKeyRegistry;
using Platform::UserDefaults;
using Platform::XcbHotKeyGrabber;

namespace {

const QString menuKey = QStringLiteral("showWorkflowMenu");
const QString sentinelKey = QStringLiteral("sentinel");
const HotKeyBinding ctrlAltSpace{Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier};
// Not Ctrl+Alt+F12: the X server keeps Ctrl+Alt+function keys for switching consoles.
const HotKeyBinding sentinel{Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier};

// The registry over the standard defaults and the display, with the menu's handlers recording what ran.
// Each scenario ends by pressing the sentinel combination: once its handler ran, every key event sent
// before it has been handled too, so the records are complete.
class LiveHotKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "these tests need an X display (label x11)";
        ASSERT_TRUE(keyboard.isConnected());
        UserDefaults::resetStandardForTesting();
        HotKeyRegistry::resetSharedForTesting();
    }

    void TearDown() override {
        HotKeyRegistry::resetSharedForTesting();
        UserDefaults::resetStandardForTesting();
    }

    std::shared_ptr<HotKeyRegistry> startRegistry() {
        // The sentinel's binding is in the defaults before the registry is first asked for, so no
        // setBinding call is needed for it.
        UserDefaults::standard()->set(sentinel.defaultsValue(), HotKeyRegistry::defaultsKey(sentinelKey));
        auto registry = HotKeyRegistry::shared();
        EXPECT_TRUE(registry->isAvailable());
        // The handlers capture the fixture, so the shared registry has to be reset while the
        // fixture still exists, as TearDown does.
        registry->onKeyDown(menuKey, [this] { events.push_back(QStringLiteral("down")); });
        registry->onKeyUp(menuKey, [this] { events.push_back(QStringLiteral("up")); });
        registry->onKeyUp(sentinelKey, [this] { ++sentinels; });
        return registry;
    }

    void finishScenario() {
        // The count runs on through a whole test, so the target is one more than now: the third
        // scenario waits for 3. qWaitFor processes events while it waits, for up to 10 seconds.
        const int expected = sentinels + 1;
        ASSERT_TRUE(keyboard.type({XK_Control_L, XK_Shift_L, XK_F12}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return sentinels == expected; }, 10000));
    }

    Platform::Testing::XTestKeyboard keyboard;
    QStringList events;
    int sentinels = 0;
};

const QStringList onePressAndRelease{QStringLiteral("down"), QStringLiteral("up")};

} // namespace

TEST_F(LiveHotKeys, AStoredBindingRunsTheKeyUpHandlerOnceWhicheverLockKeyIsOn) {
    // The defaults key is spelled out here rather than built with HotKeyRegistry::defaultsKey, so
    // a change to the stored name makes this test fail.
    UserDefaults::standard()->set(ctrlAltSpace.defaultsValue(),
                                  QStringLiteral("KeyboardShortcuts_showWorkflowMenu"));
    const auto registry = startRegistry();

    const struct {
        const char* name;
        std::uint32_t keysym;
    } locks[] = {{"none", 0}, {"Caps Lock", XK_Caps_Lock}, {"Num Lock", XK_Num_Lock}};
    for (const auto& lock : locks) {
        events.clear();
        if (lock.keysym) {
            ASSERT_TRUE(keyboard.type({lock.keysym}));
        }
        ASSERT_TRUE(keyboard.type({XK_Control_L, XK_Alt_L, XK_space}));
        finishScenario();
        // Typing the lock key a second time switches it off, so the next row starts with no lock
        // on.
        if (lock.keysym) {
            ASSERT_TRUE(keyboard.type({lock.keysym}));
        }
        EXPECT_EQ(events, onePressAndRelease) << "lock key on: " << lock.name;
    }
}

TEST_F(LiveHotKeys, ANewBindingTakesThePlaceOfTheOldOne) {
    const auto registry = startRegistry();
    registry->setBinding(menuKey, ctrlAltSpace);
    registry->setBinding(menuKey, HotKeyBinding{Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier});

    ASSERT_TRUE(keyboard.type({XK_Control_L, XK_Alt_L, XK_space}));
    ASSERT_TRUE(keyboard.type({XK_Control_L, XK_Shift_L, XK_m}));
    finishScenario();
    // Two combinations were typed but one pair is expected: the second setBinding replaced
    // Ctrl+Alt+Space. Had the old grab stayed active, the list would hold four entries.
    EXPECT_EQ(events, onePressAndRelease);

    registry->removeBinding(menuKey);
    events.clear();
    ASSERT_TRUE(keyboard.type({XK_Control_L, XK_Shift_L, XK_m}));
    finishScenario();
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(LiveHotKeys, ACombinationAnotherClientHoldsCannotBeGrabbed) {
    const auto holder = XcbHotKeyGrabber::open();
    const auto latecomer = XcbHotKeyGrabber::open();
    ASSERT_TRUE(holder && latecomer);

    // Each grabber has its own connection, so the X server sees two clients. Grabbing the sentinel
    // afterwards shows that the refusal concerns the one combination and not the latecomer as a
    // whole.
    ASSERT_TRUE(holder->grab(ctrlAltSpace));
    EXPECT_FALSE(latecomer->grab(ctrlAltSpace));
    EXPECT_TRUE(latecomer->grab(sentinel));
}
