/*
 * Drives the recorder view with clicks and key events and compares three things: the text the view
 * shows, the binding the registry and its defaults hold, and the combinations the fake grabber has
 * taken. The fixture wires defaults, registry, model and view together as a chain, so a key press
 * travels down it and a change in the defaults travels back up. A last test builds the same chain
 * without a grabber to cover a session where hot keys cannot work.
 */
#include <memory>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "DesktopUI/Testing/QmlHarness.h"
#include "Platform/HotKeys/FakeHotKeyGrabber.h"
#include "Platform/HotKeys/HotKeyRegistry.h"
#include "Platform/HotKeys/Recorder/HotKeyRecorderModel.h"
#include "Platform/UserDefaults/UserDefaults.h"

// Pulls in the QML modules when they are linked statically; otherwise their types could not be
// loaded by name.
Q_IMPORT_QML_PLUGIN(DesktopUIPlugin)
Q_IMPORT_QML_PLUGIN(Platform_HotKeys_RecorderPlugin)

using Platform::FakeHotKeyGrabber;
using Platform::HotKeyBinding;
using Platform::HotKeyRegistry;

namespace {

const QString menuKey = QStringLiteral("showWorkflowMenu");
const HotKeyBinding ctrlAltK{Qt::Key_K, Qt::ControlModifier | Qt::AltModifier};
const HotKeyBinding ctrlShiftM{Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier};

// The recorder view over a registry whose window system is a fake, with a handler on the name so that a
// binding is grabbed as in the application.
class HotKeyRecorderTest : public ::testing::Test {
protected:
    HotKeyRecorderTest() {
        auto fake = std::make_unique<FakeHotKeyGrabber>();
        // The raw pointer is taken before ownership moves to the registry, and is valid for as
        // long as the registry lives.
        grabber = fake.get();
        registry = std::make_shared<HotKeyRegistry>(defaults, std::move(fake));
        // A bound name without a handler is not grabbed, so without this line the grab checks
        // would find nothing.
        registry->onKeyUp(menuKey, [this] { ++keyUps; });
        model = std::make_unique<HotKeyRecorderModel>(registry, menuKey);
    }

    QQuickItem* load() {
        QQuickItem* root =
            harness.load(QStringLiteral("Platform.HotKeys.Recorder"), QStringLiteral("HotKeyRecorder"),
                         {{QStringLiteral("model"), QVariant::fromValue<QObject*>(model.get())}});
        // A non-fatal check, since the fatal ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_NE(root, nullptr) << harness.errors().toStdString();
        return root;
    }

    QString text(const QString& objectName) const {
        return harness.find(objectName)->property("text").toString();
    }
    bool visible(const QString& objectName) const { return harness.find(objectName)->isVisible(); }

    void startRecording() {
        harness.click(harness.find(QStringLiteral("hotKeyField")));
        // A failure here returns from this helper but does not stop the calling test, which goes
        // on to its own checks.
        ASSERT_TRUE(model->isRecording());
    }

    // As a user types a combination into the focused field: the modifiers go down first.
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        if (modifiers & Qt::ControlModifier) {
            QTest::keyPress(&harness.window(), Qt::Key_Control, Qt::ControlModifier);
        }
        QTest::keyClick(&harness.window(), key, modifiers);
        harness.settle();
    }

    // Members are destroyed from the bottom up: the view goes before the model it points to, and
    // the model before the fixture lets go of the registry.
    std::shared_ptr<Platform::UserDefaults> defaults = Platform::UserDefaults::inMemory();
    FakeHotKeyGrabber* grabber = nullptr;
    std::shared_ptr<HotKeyRegistry> registry;
    std::unique_ptr<HotKeyRecorderModel> model;
    QmlHarness harness;
    int keyUps = 0;
};

} // namespace

TEST_F(HotKeyRecorderTest, RecordsAChordStoresItUnderTheNameAndGrabsItOnceRecordingEnds) {
    load();
    // The placeholder doubles as proof that nothing is bound at the start.
    EXPECT_EQ(text(QStringLiteral("hotKeyField")), QStringLiteral("Record Shortcut")) << "no default binding";
    EXPECT_FALSE(visible(QStringLiteral("hotKeyClear")));

    startRecording();
    EXPECT_EQ(text(QStringLiteral("hotKeyField")), QStringLiteral("Press Shortcut"));
    QTest::keyPress(&harness.window(), Qt::Key_Control, Qt::ControlModifier);
    QTest::keyPress(&harness.window(), Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
    harness.settle();
    // The trailing ellipsis shows that the modifiers are held but the key is still awaited.
    EXPECT_EQ(text(QStringLiteral("hotKeyField")), QStringLiteral("Ctrl+Alt+…"));
    QTest::keyClick(&harness.window(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    harness.settle();

    EXPECT_FALSE(model->isRecording());
    EXPECT_EQ(registry->binding(menuKey), ctrlAltK);
    // Reads the raw defaults entry as well, so the key name and the stored form are checked apart
    // from the registry's own reading.
    EXPECT_EQ(HotKeyBinding::fromDefaultsValue(
                  *defaults->objectForKey(QStringLiteral("KeyboardShortcuts_showWorkflowMenu"))),
              ctrlAltK);
    EXPECT_EQ(text(QStringLiteral("hotKeyField")), QStringLiteral("Ctrl+Alt+K"));
    EXPECT_TRUE(visible(QStringLiteral("hotKeyClear")));
    EXPECT_FALSE(visible(QStringLiteral("hotKeyRefusal")));
    // The grab appears because recording has ended; while it ran, the registry was paused.
    EXPECT_EQ(grabber->grabbed(), std::vector{ctrlAltK});
    // The fixture's handler is a key-up handler, so a simulated release is enough to make it run.
    grabber->release(ctrlAltK);
    EXPECT_EQ(keyUps, 1);
}

TEST_F(HotKeyRecorderTest, RefusesChordsThatCannotWorkAndSaysWhyUnderTheField) {
    // An existing binding lets each refusal show that it leaves both the stored value and, after
    // Escape, the grab alone.
    registry->setBinding(menuKey, ctrlShiftM);
    const HotKeyBinding ctrlAltJ{Qt::Key_J, Qt::ControlModifier | Qt::AltModifier};
    // Makes the fake turn this combination down, as if another program held it, so canGrab answers
    // false.
    grabber->refuse(ctrlAltJ);
    load();

    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString reason;
    } cases[] = {
        {"a bare letter", Qt::Key_K, Qt::NoModifier,
         QStringLiteral("“K” cannot be a shortcut on its own: hold Ctrl, Alt or Super with it.")},
        {"Shift with a letter", Qt::Key_K, Qt::ShiftModifier,
         QStringLiteral("“Shift+K” cannot be a shortcut on its own: hold Ctrl, Alt or Super with it.")},
        {"a chord another program holds", Qt::Key_J, Qt::ControlModifier | Qt::AltModifier,
         QStringLiteral("Another program already uses Ctrl+Alt+J. Choose another shortcut.")},
    };
    // Each round starts and ends its own recording, so a reason left by the previous case is
    // cleared before the next one is tested.
    for (const auto& refused : cases) {
        startRecording();
        EXPECT_TRUE(grabber->grabbed().empty()) << "nothing is grabbed while recording";
        type(refused.key, refused.modifiers);
        EXPECT_TRUE(model->isRecording()) << refused.name << ": the user may try another";
        EXPECT_TRUE(visible(QStringLiteral("hotKeyRefusal"))) << refused.name;
        EXPECT_EQ(text(QStringLiteral("hotKeyRefusal")), refused.reason) << refused.name;
        EXPECT_EQ(registry->binding(menuKey), ctrlShiftM) << refused.name << ": the old binding stays";
        // Pressed without modifiers, Escape ends the recording, and ending it makes the registry
        // grab the old binding again.
        QTest::keyClick(&harness.window(), Qt::Key_Escape);
        EXPECT_FALSE(model->isRecording()) << refused.name;
        EXPECT_EQ(grabber->grabbed(), std::vector{ctrlShiftM}) << refused.name << ": the old grab is back";
    }

    // The accepted case comes last because it replaces the old binding that the loop relies on.
    startRecording();
    type(Qt::Key_F6, Qt::NoModifier);
    EXPECT_EQ(registry->binding(menuKey), (HotKeyBinding{Qt::Key_F6, Qt::NoModifier}))
        << "a function key types nothing, so it may stand alone";
    EXPECT_FALSE(visible(QStringLiteral("hotKeyRefusal"))) << "a recorded chord clears the reason";
}

TEST_F(HotKeyRecorderTest, ClearingRemovesTheBindingAndLetsGoOfTheGrab) {
    registry->setBinding(menuKey, ctrlAltK);
    load();
    // Confirms that a grab exists, so that its absence after the click means something.
    ASSERT_EQ(grabber->grabbed(), std::vector{ctrlAltK});

    harness.click(harness.find(QStringLiteral("hotKeyClear")));
    EXPECT_FALSE(registry->binding(menuKey).has_value());
    // The entry must be gone from the defaults, not merely stored as an empty value.
    EXPECT_FALSE(defaults->objectForKey(QStringLiteral("KeyboardShortcuts_showWorkflowMenu")).has_value());
    EXPECT_TRUE(grabber->grabbed().empty());
    EXPECT_EQ(text(QStringLiteral("hotKeyField")), QStringLiteral("Record Shortcut"));

    // Binds the name again to cover the second way of clearing, through the model's press instead
    // of the button.
    registry->setBinding(menuKey, ctrlAltK);
    startRecording();
    type(Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_FALSE(registry->binding(menuKey).has_value()) << "Backspace while recording clears too";
    EXPECT_FALSE(model->isRecording());
}

TEST_F(HotKeyRecorderTest, ABindingWrittenElsewhereShowsAtOnce) {
    load();
    // Writes past the registry, straight into the defaults. The field can follow only if the
    // registry notices the write and passes bindingChanged on to the model.
    defaults->set(ctrlShiftM.defaultsValue(), QStringLiteral("KeyboardShortcuts_showWorkflowMenu"));
    harness.settle();
    EXPECT_EQ(text(QStringLiteral("hotKeyField")), QStringLiteral("Ctrl+Shift+M"));
}

TEST(HotKeyRecorderWithoutDisplay, IsOffAndSaysWhy) {
    // A null grabber stands for a session without an X11 display.
    const auto registry = std::make_shared<HotKeyRegistry>(Platform::UserDefaults::inMemory(), nullptr);
    HotKeyRecorderModel model(registry, menuKey);
    QmlHarness harness;
    ASSERT_NE(harness.load(QStringLiteral("Platform.HotKeys.Recorder"), QStringLiteral("HotKeyRecorder"),
                           {{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)}}),
              nullptr);
    EXPECT_FALSE(harness.find(QStringLiteral("hotKeyField"))->isEnabled());
    EXPECT_TRUE(harness.find(QStringLiteral("hotKeyRefusal"))->isVisible());
    EXPECT_EQ(harness.find(QStringLiteral("hotKeyRefusal"))->property("text").toString(),
              QStringLiteral("Global keyboard shortcuts need an X11 session; this session has none."));
    // The view disables its field, so the model is called directly to show that it refuses to
    // start by itself.
    model.startRecording();
    EXPECT_FALSE(model.isRecording());
}
