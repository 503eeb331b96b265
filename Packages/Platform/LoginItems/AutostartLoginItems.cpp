/*
 * Starts the application at login by keeping a desktop entry in the user's autostart folder. The
 * file itself is the only state: setEnabled writes or removes it, and isEnabled reads it afresh on
 * each call, so changes made by desktop settings tools are noticed.
 */
#include "AutostartLoginItems.h"

#include <QFile>
#include <QFileInfo>

#include "Platform/Bundle/Bundle.h"
#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/XdgFolders.h"
#include "Platform/LoginItems/DesktopEntryEscaping.h"
#include "Platform/LoginItems/LoginItemsError.h"

namespace Platform {

namespace {

QByteArray entryContents(const QString& executablePath) {
    const QString exec = DesktopEntryEscaping::execValue(executablePath, {QStringLiteral("--hidden")});
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Quillet\n"
                          "Exec=%1\n"
                          "Icon=co.ferrowin.Quillet\n")
        .arg(exec)
        .toUtf8();
}

// Whether the [Desktop Entry] group sets the key to the value ("Key = value" counts too).
bool entrySays(const QByteArray& contents, const QByteArray& key, const QByteArray& value) {
    // Lines before the first group header or in another group do not count, and neither do
    // comments. One matching line is enough, even if the key appears again with another value.
    // Names and values are compared with case, so "Hidden=True" does not match "true".
    bool inMainGroup = false;
    for (const QByteArray& rawLine : contents.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inMainGroup || line.startsWith('#') || equals < 0) {
            continue;
        }
        if (line.left(equals).trimmed() == key && line.mid(equals + 1).trimmed() == value) {
            return true;
        }
    }
    return false;
}

} // namespace

AutostartLoginItems::AutostartLoginItems()
    : AutostartLoginItems(Files::configHome() + QStringLiteral("/autostart/co.ferrowin.Quillet.desktop"),
                          Bundle::main().executablePath()) {}

AutostartLoginItems::AutostartLoginItems(QString entryPath, QString executablePath)
    : m_entryPath(std::move(entryPath))
    , m_executablePath(std::move(executablePath)) {}

bool AutostartLoginItems::isEnabled() const {
    QFile entry(m_entryPath);
    // An entry the desktop cannot read does not start anything either.
    if (!entry.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray contents = entry.readAll();
    // Desktops can switch an entry off without deleting it, through either of these keys. An entry
    // that has neither counts as enabled.
    return !entrySays(contents, "Hidden", "true") &&
           !entrySays(contents, "X-GNOME-Autostart-enabled", "false");
}

std::optional<Error> AutostartLoginItems::setEnabled(bool enabled) {
    if (enabled) {
        // The whole entry is written anew, so a Hidden or X-GNOME-Autostart-enabled line that had
        // switched it off disappears.
        if (auto reason = Files::writeAtomically(m_entryPath, entryContents(m_executablePath), 0644)) {
            return loginItemsError(LoginItemsError::registrationFailed, *reason);
        }
        return std::nullopt;
    }
    QFile entry(m_entryPath);
    // exists() follows links and is false for a link whose target is gone, so isSymLink is asked
    // too and such a link is still removed. With nothing at the path, disabling already counts as
    // done.
    if (!QFileInfo(m_entryPath).exists() && !QFileInfo(m_entryPath).isSymLink()) {
        return std::nullopt;
    }
    if (!entry.remove()) {
        return loginItemsError(LoginItemsError::unregistrationFailed, entry.errorString());
    }
    return std::nullopt;
}

} // namespace Platform
