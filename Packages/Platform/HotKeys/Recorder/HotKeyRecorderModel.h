#pragma once

#include <memory>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "Platform/HotKeys/HotKeyBinding.h"

namespace Platform {
class HotKeyRegistry;
}

// The recorder of one named global hot key: the user clicks it, presses a combination and the registry
// stores it under the name, which grabs it at once. A combination that could not work is refused with
// the reason, shown under the field: a key without Ctrl, Alt or Super (it would stop typing that key
// everywhere), or one another program holds. While recording, the registry lets go of every grab so the
// recorder sees the combinations already bound too. Main thread.
class HotKeyRecorderModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the page that shows the recorder")
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(bool available READ isAvailable CONSTANT)
    Q_PROPERTY(QString bindingText READ bindingText NOTIFY bindingTextChanged)
    Q_PROPERTY(bool recording READ isRecording NOTIFY recordingChanged)
    Q_PROPERTY(QString fieldText READ fieldText NOTIFY fieldTextChanged)
    Q_PROPERTY(QString refusal READ refusal NOTIFY refusalChanged)

public:
    HotKeyRecorderModel(std::shared_ptr<Platform::HotKeyRegistry> registry, QString name,
                        QObject* parent = nullptr);
    ~HotKeyRecorderModel() override;

    const QString& name() const { return m_name; }
    // False without an X11 display: nothing can be grabbed, so the field is off and says why.
    bool isAvailable() const;
    // The bound combination as the desktop writes it ("Ctrl+Alt+K"); empty when none is bound.
    QString bindingText() const;
    bool isRecording() const { return m_recording; }
    // What the field shows: the binding, the modifiers held while recording, or its prompt.
    QString fieldText() const;
    // Why the last combination was refused, or why recording is impossible; empty otherwise.
    const QString& refusal() const { return m_refusal; }

    Q_INVOKABLE void startRecording();
    // Ends recording without changing the binding.
    Q_INVOKABLE void stopRecording();
    Q_INVOKABLE void clear();
    // A key pressed in the field while recording (a Qt key code and modifier bits); answers whether the
    // recorder used it. Escape ends recording, Backspace or Delete clears the binding.
    Q_INVOKABLE bool press(int key, int modifiers);
    // A key let go of while recording, with the modifiers the release reports.
    Q_INVOKABLE void release(int key, int modifiers);

signals:
    void bindingTextChanged();
    void recordingChanged();
    void fieldTextChanged();
    void refusalChanged();

private:
    void record(const Platform::HotKeyBinding& binding);
    void setRecording(bool recording);
    void setRefusal(const QString& refusal);
    void setHeldModifiers(Qt::KeyboardModifiers modifiers);

    std::shared_ptr<Platform::HotKeyRegistry> m_registry;
    QString m_name;
    bool m_recording = false;
    Qt::KeyboardModifiers m_heldModifiers;
    QString m_refusal;
};
