/*
 * Exercises the registry against a fake grabber, which records what is taken and lets a test
 * press, release or refuse a combination. Most cases follow one pattern: add handlers, change the
 * binding through the registry or directly in the defaults, then compare the grabs, the handler
 * runs and the log. The later tests leave the fixture to cover a missing display, a settings file
 * edited from outside, and the shared instance.
 */
#include <memory>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "Platform/Files/AtomicFile.h"
#include "Platform/HotKeys/FakeHotKeyGrabber.h"
#include "Platform/HotKeys/HotKeyRegistry.h"
#include "Platform/PropertyList/PropertyList.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Platform/UserDefaults/UserDefaultsFileWatcher.h"
#include "TestSupport/TemporaryHome.h"

using Platform::FakeHotKeyGrabber;
using Platform::HotKeyBinding;
using Platform::HotKeyRegistry;
using Platform::UserDefaults;
using Platform::UnifiedLog::LogCapture;

namespace {

const QString menuKey = QStringLiteral("showWorkflowMenu");
const QString storedKey = QStringLiteral("KeyboardShortcuts_showWorkflowMenu");
const HotKeyBinding ctrlAltSpace{Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier};
const HotKeyBinding shiftF5{Qt::Key_F5, Qt::ShiftModifier};

class HotKeyRegistryTest : public ::testing::Test {
protected:
    HotKeyRegistryTest() {
        auto grabber = std::make_unique<FakeHotKeyGrabber>();
        // Kept as a plain pointer because the registry takes ownership in the next step; it must
        // not be used once the registry is gone.
        grabs = grabber.get();
        registry = std::make_unique<HotKeyRegistry>(defaults, std::move(grabber));
    }

    std::vector<HotKeyBinding> grabbed() const { return grabs->grabbed(); }

    // Counts runs of the name's key-up handler, and records key-downs and key-ups in order.
    void countKeyUps(const QString& name, int& count) {
        registry->onKeyDown(name, [this, name] { events.push_back(name + QStringLiteral(" down")); });
        // The counter is captured by reference and the handler stays for the registry's life, so
        // no key may be simulated after the caller's counter has gone out of scope.
        registry->onKeyUp(name, [this, name, &count] {
            ++count;
            events.push_back(name + QStringLiteral(" up"));
        });
    }

    // Declared before the registry so that messages logged during its construction are captured
    // too.
    LogCapture log;
    std::shared_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    FakeHotKeyGrabber* grabs = nullptr;
    std::unique_ptr<HotKeyRegistry> registry;
    QStringList events;
};

} // namespace

TEST_F(HotKeyRegistryTest, KeepsTheBindingInUserDefaults) {
    int changes = 0;
    QObject::connect(registry.get(), &HotKeyRegistry::bindingChanged, [&](const QString& name) {
        EXPECT_EQ(name, menuKey);
        ++changes;
    });
    EXPECT_EQ(registry->binding(menuKey), std::nullopt) << "no default binding";

    EXPECT_TRUE(registry->setBinding(menuKey, ctrlAltSpace));
    EXPECT_EQ(registry->binding(menuKey), ctrlAltSpace);
    EXPECT_EQ(defaults->dictionaryForKey(storedKey), ctrlAltSpace.defaultsValue());
    // One write gives one signal: the registry must not report its own change a second time when
    // the defaults announce it.
    EXPECT_EQ(changes, 1);

    registry->removeBinding(menuKey);
    EXPECT_EQ(registry->binding(menuKey), std::nullopt);
    EXPECT_EQ(defaults->objectForKey(storedKey), std::nullopt);
    EXPECT_EQ(changes, 2);
}

TEST_F(HotKeyRegistryTest, RefusesAnInvalidBindingAndKeepsTheStoredOne) {
    registry->setBinding(menuKey, ctrlAltSpace);

    // Control is itself a modifier and cannot be the key of a combination.
    EXPECT_FALSE(registry->setBinding(menuKey, HotKeyBinding{Qt::Key_Control, Qt::ControlModifier}));
    EXPECT_EQ(registry->binding(menuKey), ctrlAltSpace);
    // The refusal leaves exactly one message, and the valid binding before it left none.
    EXPECT_EQ(log.messages("HotKeyRegistry").size(), 1);
}

// The binding comes first here and the handler second; the other tests mostly do it the other way
// round, and both orders must end in a grab.
TEST_F(HotKeyRegistryTest, GrabsABoundNameOnceItHasAHandler) {
    registry->setBinding(menuKey, ctrlAltSpace);
    EXPECT_TRUE(grabbed().empty());

    int keyUps = 0;
    countKeyUps(menuKey, keyUps);
    EXPECT_EQ(grabbed(), std::vector{ctrlAltSpace});
}

TEST_F(HotKeyRegistryTest, RunsKeyDownOnPressAndKeyUpOnRelease) {
    int keyUps = 0;
    countKeyUps(menuKey, keyUps);
    registry->setBinding(menuKey, ctrlAltSpace);

    grabs->press(ctrlAltSpace);
    EXPECT_EQ(events, QStringList{QStringLiteral("showWorkflowMenu down")});
    // Key-up handlers must wait for the release, so the count is still zero after the press.
    EXPECT_EQ(keyUps, 0);

    grabs->release(ctrlAltSpace);
    EXPECT_EQ(keyUps, 1);
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("showWorkflowMenu down"), QStringLiteral("showWorkflowMenu up")}));
}

// Two names on one combination need a single grab, and one release has to reach the handlers of
// both.
TEST_F(HotKeyRegistryTest, NamesSharingACombinationShareOneGrab) {
    int menuUps = 0;
    int otherUps = 0;
    countKeyUps(menuKey, menuUps);
    countKeyUps(QStringLiteral("other"), otherUps);
    registry->setBinding(menuKey, ctrlAltSpace);
    registry->setBinding(QStringLiteral("other"), ctrlAltSpace);
    EXPECT_EQ(grabbed(), std::vector{ctrlAltSpace});

    grabs->release(ctrlAltSpace);
    EXPECT_EQ(menuUps, 1);
    EXPECT_EQ(otherUps, 1);

    // The grab may go only when the last name using the combination is unbound.
    registry->removeBinding(QStringLiteral("other"));
    EXPECT_EQ(grabbed(), std::vector{ctrlAltSpace}) << "still bound to the menu";
}

TEST_F(HotKeyRegistryTest, FollowsBindingsWrittenByOtherWritersOfTheDefaults) {
    int keyUps = 0;
    countKeyUps(menuKey, keyUps);
    QStringList changed;
    QObject::connect(registry.get(), &HotKeyRegistry::bindingChanged,
                     [&](const QString& name) { changed.push_back(name); });

    // Written straight to the defaults, bypassing setBinding, as another writer would do it.
    defaults->set(shiftF5.defaultsValue(), storedKey);
    EXPECT_EQ(grabbed(), std::vector{shiftF5});
    grabs->release(shiftF5);
    EXPECT_EQ(keyUps, 1);

    defaults->set(ctrlAltSpace.defaultsValue(), storedKey);
    EXPECT_EQ(grabbed(), std::vector{ctrlAltSpace});
    // Releasing the former combination must not count, since the registry gave it up when the new
    // value arrived.
    grabs->release(shiftF5);
    EXPECT_EQ(keyUps, 1) << "the old combination is let go";

    // A string is not the stored form of a binding, even though it reads like one, so the name
    // counts as unbound and its grab is dropped.
    defaults->set(QStringLiteral("Ctrl+Alt+Space"), storedKey);
    EXPECT_TRUE(grabbed().empty());
    EXPECT_EQ(registry->binding(menuKey), std::nullopt);
    // The whole list is compared, so the two valid writes before must not have logged anything.
    EXPECT_EQ(log.messages("HotKeyRegistry"),
              QStringList{QStringLiteral("Ignored the stored key combination of the hot key "
                                         "\"showWorkflowMenu\": it is not a valid binding")});
    // Three writes, three signals: the unreadable value counts as a change too.
    EXPECT_EQ(changed.size(), 3);
}

TEST_F(HotKeyRegistryTest, PausingLetsGoOfEveryCombinationUntilResumed) {
    int keyUps = 0;
    countKeyUps(menuKey, keyUps);
    registry->setBinding(menuKey, ctrlAltSpace);

    registry->setPaused(true);
    EXPECT_TRUE(grabbed().empty());
    // With the grab gone, the release has nowhere to go and the handler stays silent.
    grabs->release(ctrlAltSpace);
    EXPECT_EQ(keyUps, 0);

    // Storing still works while paused; only the grab is put off until the registry resumes.
    registry->setBinding(menuKey, shiftF5);
    EXPECT_TRUE(grabbed().empty()) << "a binding recorded while paused waits";

    registry->setPaused(false);
    // The binding is read anew on resuming, so the combination held before the pause does not come
    // back.
    EXPECT_EQ(grabbed(), std::vector{shiftF5});
    grabs->release(shiftF5);
    EXPECT_EQ(keyUps, 1);
}

TEST_F(HotKeyRegistryTest, ACombinationHeldByAnotherApplicationIsReportedAndNeverFires) {
    // Refused before the name is bound, so the very first attempt to grab it fails.
    grabs->refuse(ctrlAltSpace);
    int keyUps = 0;
    countKeyUps(menuKey, keyUps);

    registry->setBinding(menuKey, ctrlAltSpace);
    EXPECT_TRUE(grabbed().empty());
    // The message names both the combination and the hot key. The binding itself is accepted; what
    // fails is the grab.
    EXPECT_EQ(
        log.messages("HotKeyRegistry"),
        QStringList{QStringLiteral("Could not register Ctrl+Alt+Space as the hot key \"showWorkflowMenu\"")});

    // One failed grab must not keep the registry from taking a later combination for the same
    // name.
    registry->setBinding(menuKey, shiftF5);
    EXPECT_EQ(grabbed(), std::vector{shiftF5}) << "another combination still works";
}

TEST_F(HotKeyRegistryTest, AsksTheWindowSystemWhetherACombinationCanBeTakenWithoutKeepingIt) {
    grabs->refuse(ctrlAltSpace);
    EXPECT_FALSE(registry->canGrab(ctrlAltSpace));
    EXPECT_TRUE(registry->canGrab(shiftF5));
    EXPECT_TRUE(grabbed().empty()) << "asking takes nothing for good";
    // An invalid combination is answered with false as well, although the fake was never told to
    // refuse it.
    EXPECT_FALSE(registry->canGrab(HotKeyBinding{Qt::Key_Control, Qt::AltModifier}));

    int keyUps = 0;
    countKeyUps(menuKey, keyUps);
    registry->setBinding(menuKey, shiftF5);
    // Asking the window system again for something already held must not read as taken, and must
    // not drop the grab either, as the next check shows.
    EXPECT_TRUE(registry->canGrab(shiftF5)) << "our own grab counts as takeable";
    EXPECT_EQ(grabbed(), std::vector{shiftF5});
}

TEST_F(HotKeyRegistryTest, AHandlerMayChangeTheBindings) {
    int keyUps = 0;
    registry->onKeyUp(menuKey, [&] {
        ++keyUps;
        // Removes the binding from inside the handler, which changes the set of grabs while the
        // registry is still delivering the release.
        registry->removeBinding(menuKey);
    });
    registry->setBinding(menuKey, ctrlAltSpace);

    grabs->release(ctrlAltSpace);
    // The second release finds no grab, so the count stays at 1.
    grabs->release(ctrlAltSpace);
    EXPECT_EQ(keyUps, 1);
    EXPECT_TRUE(grabbed().empty());
}

TEST(HotKeyRegistryWithoutDisplay, KeepsBindingsAndSaysOnceThatNoneCanFire) {
    LogCapture log;
    auto defaults = UserDefaults::inMemory();
    HotKeyRegistry registry(defaults, nullptr);
    EXPECT_FALSE(registry.isAvailable());

    // The handler fails the test if it ever runs, so no count is needed.
    registry.onKeyUp(menuKey, [] { FAIL() << "nothing can fire"; });
    EXPECT_TRUE(registry.setBinding(menuKey, ctrlAltSpace));
    // Binds, rebinds, pauses and resumes on purpose: each of these could try to grab, and none may
    // add to the one message from construction.
    registry.setBinding(menuKey, shiftF5);
    registry.setPaused(true);
    registry.setPaused(false);

    EXPECT_EQ(registry.binding(menuKey), shiftF5);
    EXPECT_EQ(
        log.messages("HotKeyRegistry"),
        QStringList{QStringLiteral("Global hot keys are unavailable: no X11 display could be reached")});
}

TEST(HotKeyRegistryOverTheSettingsFile, RegrabsAtOnceWhenAnotherProgramChangesTheBinding) {
    Concurrency::TestClockScope clock;
    const QString path =
        TestSupport::currentHome().configHome() + QStringLiteral("/co.ferrowin.Quillet.plist");
    auto defaults = std::make_shared<UserDefaults>(path);
    // Watches the file behind these defaults; without it the registry would not hear of the edit
    // made further down.
    const Platform::UserDefaultsFileWatcher watcher(defaults);
    auto grabber = std::make_unique<FakeHotKeyGrabber>();
    FakeHotKeyGrabber* grabs = grabber.get();
    HotKeyRegistry registry(defaults, std::move(grabber));
    registry.onKeyUp(menuKey, [] {});
    ASSERT_TRUE(registry.setBinding(menuKey, ctrlAltSpace));
    // The starting grab is asserted, because the rest of the test is about replacing it.
    ASSERT_EQ(grabs->grabbed(), std::vector<HotKeyBinding>{ctrlAltSpace});

    const QVariantMap edited{{storedKey, shiftF5.defaultsValue()}};
    // The optional returned holds a value on failure, so an empty one means the file was written.
    ASSERT_FALSE(
        Platform::Files::writeAtomically(
            path, *Platform::PropertyList::serialize(edited, Platform::PropertyList::Format::Xml), 0600)
            .has_value());
    // Both steps are needed before checking: the event loop delivers pending notifications, and
    // the test clock then runs the work that was queued.
    QCoreApplication::processEvents();
    clock->runUntilIdle();

    EXPECT_EQ(grabs->grabbed(), std::vector<HotKeyBinding>{shiftF5});
    EXPECT_EQ(registry.binding(menuKey), shiftF5);
}

TEST(HotKeyRegistryShared, ReadsTheStandardDefaultsAndCanBeReplacedInTests) {
    // Saved to be put back at the end, since the environment is shared by the whole test process.
    const QByteArray display = qgetenv("DISPLAY");
    // Names a display that is not expected to exist, so the outcome does not depend on whether the
    // tests run on a desktop.
    qputenv("DISPLAY", ":4242");
    UserDefaults::resetStandardForTesting();
    // Drops any instance an earlier test created; otherwise shared would return it, with its old
    // defaults and display.
    HotKeyRegistry::resetSharedForTesting();
    UserDefaults::standard()->set(ctrlAltSpace.defaultsValue(), storedKey);

    const std::shared_ptr<HotKeyRegistry> live = HotKeyRegistry::shared();
    // A second request must give the same object, not an equal one.
    EXPECT_EQ(HotKeyRegistry::shared(), live);
    EXPECT_FALSE(live->isAvailable());
    // The value was put into the standard defaults before, so finding it shows which store the
    // shared registry reads.
    EXPECT_EQ(live->binding(menuKey), ctrlAltSpace);

    auto replacement =
        std::make_shared<HotKeyRegistry>(UserDefaults::inMemory(), std::make_unique<FakeHotKeyGrabber>());
    HotKeyRegistry::setSharedForTesting(replacement);
    EXPECT_EQ(HotKeyRegistry::shared(), replacement);

    // Leaves no replacement or test values behind for tests that run later in this process.
    HotKeyRegistry::resetSharedForTesting();
    UserDefaults::resetStandardForTesting();
    // A null value means the variable was not set at all, which differs from being set to nothing,
    // so it is removed instead of written back.
    if (display.isNull()) {
        qunsetenv("DISPLAY");
    } else {
        qputenv("DISPLAY", display);
    }
}
