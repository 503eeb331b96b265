#pragma once

#include <QString>

#include "Platform/LoginItems/LoginItems.h"

namespace Platform {

// Launch at login through the desktop's autostart folder: an entry
// $XDG_CONFIG_HOME/autostart/co.ferrowin.Quillet.desktop that starts the program with "--hidden".
class AutostartLoginItems final : public LoginItems {
public:
    // The entry for the running program in the user's autostart folder.
    AutostartLoginItems();
    AutostartLoginItems(QString entryPath, QString executablePath);

    // True while the entry exists and the desktop will run it: neither "Hidden=true" nor
    // "X-GNOME-Autostart-enabled=false", the ways desktops switch an entry off.
    bool isEnabled() const override;
    // Enabling writes the entry for this program (replacing any older one); disabling removes it.
    std::optional<Error> setEnabled(bool enabled) override;

    const QString& entryPath() const { return m_entryPath; }
    const QString& executablePath() const { return m_executablePath; }

private:
    QString m_entryPath;
    QString m_executablePath;
};

} // namespace Platform
