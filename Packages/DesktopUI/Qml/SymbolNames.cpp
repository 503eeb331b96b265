/*
 * Maps symbol names to what can draw them: a list of icon theme names, and the path of a bundled
 * SVG. The two lookups are independent, so a symbol may have either, both or neither. The image
 * provider asks for theme names first, then for the file, and finally for the file of the missing
 * symbol.
 */
#include "SymbolNames.h"

#include <QFile>
#include <QHash>

namespace {

const QHash<QString, QStringList>& themeNameTable() {
    // Built on the first call and shared afterwards. The order within a list is the order of
    // preference, because the provider stops at the first icon found: "gear" tries
    // preferences-system before emblem-system.
    static const QHash<QString, QStringList> table{
        {QStringLiteral("app.fill"), {QStringLiteral("application-x-executable")}},
        {QStringLiteral("arrow.clockwise"), {QStringLiteral("view-refresh")}},
        {QStringLiteral("arrow.down.circle"), {QStringLiteral("folder-download"), QStringLiteral("go-down")}},
        {QStringLiteral("arrow.triangle.2.circlepath"), {QStringLiteral("view-refresh")}},
        {QStringLiteral("arrow.up.right.square"), {QStringLiteral("go-jump"), QStringLiteral("window-new")}},
        {QStringLiteral("checkmark"), {QStringLiteral("object-select"), QStringLiteral("emblem-ok")}},
        {QStringLiteral("checkmark.circle"), {QStringLiteral("emblem-default"), QStringLiteral("emblem-ok")}},
        {QStringLiteral("checkmark.circle.fill"),
         {QStringLiteral("emblem-default"), QStringLiteral("emblem-ok")}},
        {QStringLiteral("doc.on.clipboard"), {QStringLiteral("edit-copy")}},
        {QStringLiteral("exclamationmark.triangle"), {QStringLiteral("dialog-warning")}},
        {QStringLiteral("exclamationmark.triangle.fill"), {QStringLiteral("dialog-warning")}},
        {QStringLiteral("gear"), {QStringLiteral("preferences-system"), QStringLiteral("emblem-system")}},
        {QStringLiteral("globe"), {QStringLiteral("web-browser"), QStringLiteral("applications-internet")}},
        {QStringLiteral("house"), {QStringLiteral("go-home"), QStringLiteral("user-home")}},
        {QStringLiteral("info.circle"), {QStringLiteral("help-about"), QStringLiteral("dialog-information")}},
        {QStringLiteral("paperplane"), {QStringLiteral("mail-send")}},
        {QStringLiteral("questionmark.circle"),
         {QStringLiteral("dialog-question"), QStringLiteral("help-browser")}},
        {QStringLiteral("safari"), {QStringLiteral("web-browser")}},
        {QStringLiteral("trash"), {QStringLiteral("user-trash"), QStringLiteral("edit-delete")}},
    };
    return table;
}

} // namespace

QStringList SymbolNames::themeNames(const QString& systemName) {
    // An unlisted name gives an empty list, which sends the provider straight to the bundled
    // drawing.
    return themeNameTable().value(systemName);
}

QString SymbolNames::fallbackFile(const QString& systemName) {
    // Names come from QML; only plain symbol names reach the resource folder.
    static const QString allowed = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789.");
    // A leading dot is refused here, which stops names such as "..".
    if (systemName.isEmpty() || systemName.startsWith(QLatin1Char('.'))) {
        return QString();
    }
    for (const QChar character : systemName) {
        // Slashes, capitals, hyphens and percent signs all fail, so "a/b" gives an empty path and
        // no name can leave the folder.
        if (!allowed.contains(character)) {
            return QString();
        }
    }
    const QString file = QStringLiteral(":/qt/qml/DesktopUI/Symbols/%1.svg").arg(systemName);
    // "trash" becomes ":/qt/qml/DesktopUI/Symbols/trash.svg"; an empty result tells the caller
    // there is no such drawing.
    return QFile::exists(file) ? file : QString();
}

QString SymbolNames::missingSymbolName() {
    return QStringLiteral("questionmark.circle");
}
