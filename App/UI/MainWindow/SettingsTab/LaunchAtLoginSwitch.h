#pragma once

#include <memory>

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Platform {
class LoginItems;
}

// The "Start Quillet at login" switch: registers or unregisters the application as a login item and keeps
// no setting of its own. The registration itself is the truth, so an entry added or removed elsewhere
// (another window, the desktop's own settings) shows at once when its folder is watched. Main thread.
class LaunchAtLoginSwitch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings page")
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    // watchedEntryPath: the login item's file, whose folder is watched for changes made elsewhere; empty
    // to watch nothing.
    LaunchAtLoginSwitch(std::shared_ptr<Platform::LoginItems> loginItems, QString watchedEntryPath,
                        QObject* parent = nullptr);
    ~LaunchAtLoginSwitch() override;

    bool isEnabled() const { return m_enabled; }
    // A failure keeps the registration as it was and says why in error().
    void setEnabled(bool enabled);
    // Why the last change failed; empty after a change that worked.
    const QString& error() const { return m_error; }

    // Reads the registration again.
    void refresh();

signals:
    // Also after a failed change, so a switch the user flipped goes back.
    void enabledChanged();
    void errorChanged();

private:
    void watch();
    void setError(const QString& error);

    std::shared_ptr<Platform::LoginItems> m_loginItems;
    QString m_entryPath;
    QFileSystemWatcher m_watcher;
    bool m_enabled = false;
    QString m_error;
};
