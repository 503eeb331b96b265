/*
 * Turns the key presses of a recorder field into a stored hot key. Starting pauses the registry's
 * grabs; press and release then track the held modifiers, and a complete combination goes to
 * record, which either refuses it with a reason and keeps recording, or stores it and ends. Later
 * state changes go through setRecording, setRefusal and setHeldModifiers, which return early on an
 * equal value, so observers are told of real changes. The binding is not cached here: its text is
 * read from the registry on each call.
 */
#include "HotKeyRecorderModel.h"

#include <QKeySequence>

#include "Platform/HotKeys/HotKeyRegistry.h"
#include "Plinth/Localization/Localized.h"

namespace {

// Bits outside this mask are dropped, so a 5 typed on the keypad is recorded like the 5 of the
// main row.
constexpr Qt::KeyboardModifiers recordedModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

// The modifier a modifier key sets. X11 reports a key's event with the modifiers as they were before it,
// so the key's own one is added on press and taken away on release.
Qt::KeyboardModifiers modifierOf(int key) {
    switch (key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return Qt::MetaModifier;
    default:
        return {};
    }
}

// Function keys type nothing, so they may stand alone; every other key needs Ctrl, Alt or Super, or the
// hot key would take the key away from typing in every program.
bool needsModifier(Qt::Key key) {
    return key < Qt::Key_F1 || key > Qt::Key_F35;
}

// "Ctrl+Alt+" for the modifiers alone, in the desktop's order and words.
QString modifiersText(Qt::KeyboardModifiers modifiers) {
    if (!modifiers) {
        return QString();
    }
    // A key sequence needs a key to be written out, so A stands in and its one letter is cut off
    // again: "Ctrl+Alt+A" becomes "Ctrl+Alt+".
    QString text = QKeySequence(QKeyCombination(modifiers, Qt::Key_A)).toString(QKeySequence::NativeText);
    text.chop(1);
    return text;
}

} // namespace

HotKeyRecorderModel::HotKeyRecorderModel(std::shared_ptr<Platform::HotKeyRegistry> registry, QString name,
                                         QObject* parent)
    : QObject(parent)
    , m_registry(std::move(registry))
    , m_name(std::move(name)) {
    if (!isAvailable()) {
        m_refusal = localized("hotKeyRecorder.unavailable",
                              "Global keyboard shortcuts need an X11 session; this session has none.",
                              "Shown under the keyboard shortcut recorder on a desktop without X11.");
    }
    // The registry reports changes of every name, so others are filtered out. Passing this as the
    // context ends the connection with the model, which the shared registry may outlive.
    connect(m_registry.get(), &Platform::HotKeyRegistry::bindingChanged, this,
            [this](const QString& changed) {
                if (changed == m_name) {
                    emit bindingTextChanged();
                    emit fieldTextChanged();
                }
            });
}

HotKeyRecorderModel::~HotKeyRecorderModel() {
    // The registry may live on after the model; left paused, it would grab nothing for any name.
    if (m_recording) {
        m_registry->setPaused(false);
    }
}

bool HotKeyRecorderModel::isAvailable() const {
    return m_registry->isAvailable();
}

QString HotKeyRecorderModel::bindingText() const {
    const auto binding = m_registry->binding(m_name);
    return binding ? binding->displayText() : QString();
}

QString HotKeyRecorderModel::fieldText() const {
    if (m_recording) {
        if (m_heldModifiers) {
            return modifiersText(m_heldModifiers) + QStringLiteral("…");
        }
        return localized("hotKeyRecorder.recording", "Press Shortcut",
                         "The keyboard shortcut recorder while it waits for a key combination.");
    }
    const QString bound = bindingText();
    if (!bound.isEmpty()) {
        return bound;
    }
    return localized("hotKeyRecorder.placeholder", "Record Shortcut",
                     "The keyboard shortcut recorder while no shortcut is set.");
}

void HotKeyRecorderModel::startRecording() {
    if (!isAvailable() || m_recording) {
        return;
    }
    setRefusal(QString());
    setRecording(true);
}

void HotKeyRecorderModel::stopRecording() {
    setRecording(false);
}

void HotKeyRecorderModel::clear() {
    setRecording(false);
    // Without a display the refusal holds the constructor's explanation, which must stay visible.
    if (isAvailable()) {
        setRefusal(QString());
    }
    m_registry->removeBinding(m_name);
}

bool HotKeyRecorderModel::press(int key, int modifiers) {
    if (!m_recording) {
        return false;
    }
    const auto held = Qt::KeyboardModifiers::fromInt(modifiers) & recordedModifiers;
    if (isModifierKey(key)) {
        // With Ctrl already down, pressing Alt reports Ctrl alone; adding Alt's own bit makes the
        // field show both.
        setHeldModifiers(held | modifierOf(key));
        return true;
    }
    // Escape, Backspace and Delete act on the recorder when pressed bare; with Ctrl held, for
    // example, they go on to record like other keys.
    if (!held && key == Qt::Key_Escape) {
        stopRecording();
        return true;
    }
    if (!held && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        clear();
        return true;
    }
    // The held modifiers are not looked at, so Ctrl+Tab leaves the field too and cannot be
    // recorded.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Leaves the field, as everywhere else.
        stopRecording();
        return false;
    }
    record({static_cast<Qt::Key>(key), held});
    return true;
}

void HotKeyRecorderModel::release(int key, int modifiers) {
    if (m_recording) {
        // Letting go of Alt while Ctrl stays down reports both, and removing Alt's bit leaves
        // Ctrl.
        setHeldModifiers(Qt::KeyboardModifiers::fromInt(modifiers) & recordedModifiers & ~modifierOf(key));
    }
}

void HotKeyRecorderModel::record(const Platform::HotKeyBinding& binding) {
    const QString combination = binding.displayText();
    // Shift is left out on purpose: Shift+K still types a letter and is refused, while Shift+F6
    // passes because function keys need no modifier.
    const bool hasModifier = binding.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!binding.isValid() || (!hasModifier && needsModifier(binding.key))) {
        // Recording goes on after a refusal, with the field back at its prompt for the next try.
        setHeldModifiers({});
        setRefusal(localized("hotKeyRecorder.refused.needsModifier",
                             "“%1” cannot be a shortcut on its own: hold Ctrl, Alt or Super with it.",
                             "Shown under the keyboard shortcut recorder; %1 is the key pressed.")
                       .arg(combination));
        return;
    }
    // Asked before anything is stored, so a combination held elsewhere leaves the old binding as
    // it was.
    if (!m_registry->canGrab(binding)) {
        setHeldModifiers({});
        setRefusal(localized("hotKeyRecorder.refused.taken",
                             "Another program already uses %1. Choose another shortcut.",
                             "Shown under the keyboard shortcut recorder; %1 is the shortcut pressed.")
                       .arg(combination));
        return;
    }
    setRefusal(QString());
    // Stored while the registry is still paused; ending the recording resumes it, and that is when
    // the new combination is grabbed.
    m_registry->setBinding(m_name, binding);
    setRecording(false);
}

void HotKeyRecorderModel::setRecording(bool recording) {
    if (m_recording == recording) {
        return;
    }
    // Set before the signals go out, because their receivers read fieldText, which depends on both
    // fields.
    m_recording = recording;
    m_heldModifiers = {};
    m_registry->setPaused(recording);
    emit recordingChanged();
    emit fieldTextChanged();
}

void HotKeyRecorderModel::setRefusal(const QString& refusal) {
    if (m_refusal == refusal) {
        return;
    }
    m_refusal = refusal;
    emit refusalChanged();
}

void HotKeyRecorderModel::setHeldModifiers(Qt::KeyboardModifiers modifiers) {
    if (m_heldModifiers == modifiers) {
        return;
    }
    m_heldModifiers = modifiers;
    emit fieldTextChanged();
}
