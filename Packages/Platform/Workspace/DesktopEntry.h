#pragma once

#include <optional>

#include <QString>

namespace Platform {

// The [Desktop Entry] group of one .desktop file, with Name already localized.
struct DesktopEntry {
    // The desktop-file id without ".desktop", e.g. "org.gnome.TextEditor" (subfolders joined with "-").
    QString id;
    QString filePath;
    QString type;
    QString name;
    // String escapes already resolved; the quoting rules of Exec still apply.
    QString exec;
    QString icon;
    QString workingDirectory;
    QString startupWMClass;
    bool noDisplay = false;
    bool hidden = false;

    // An application entry that can be shown: Type=Application with a Name.
    bool isApplication() const;

    // Reads the file; nothing when it cannot be read, is oversized or has no [Desktop Entry] group.
    // The locale is a POSIX locale name such as "de_CH.UTF-8@euro" and picks the Name translation.
    static std::optional<DesktopEntry> read(const QString& filePath, const QString& id,
                                            const QString& locale);

    // The locale that chooses translations: LC_ALL, else LC_MESSAGES, else LANG.
    static QString messagesLocale();
};

} // namespace Platform
