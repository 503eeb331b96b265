/*
 * Looks up a view's text by key in JSON tables that are read from the bundle folder on first use
 * and then kept as long as the object lives. A lookup goes from the full locale name to the bare
 * language and ends at the caller's default, so a missing folder, file or key still yields a text.
 * One shared instance serves the application, unless a test has put its own in place.
 */
#include "VantryUIStrings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "Platform/Bundle/Bundle.h"
#include "Platform/UnifiedLog/UnifiedLog.h"

namespace {

// A table is a small file of our own; anything larger is not one.
constexpr qint64 maximumTableSize = 256 * 1024;

// Each failure returns an empty table, which table() keeps like a good one, so a bad file is
// logged once per object and not read again.
QHash<QString, QString> readTable(const QString& path) {
    QHash<QString, QString> table;
    QFile file(path);
    // A missing table is an ordinary case, since a language may have only one of the two files
    // that text() tries, so nothing is logged.
    if (!file.exists()) {
        return table;
    }
    if (file.size() > maximumTableSize || !file.open(QIODevice::ReadOnly)) {
        Platform::UnifiedLog::write("VantryUIStrings", Platform::UnifiedLog::Level::Error,
                                    QStringLiteral("Unreadable string table %1").arg(path));
        return table;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Broken JSON gives a null document, so this one test refuses both a parse error and a
    // top-level array.
    if (!document.isObject()) {
        Platform::UnifiedLog::write(
            "VantryUIStrings", Platform::UnifiedLog::Level::Error,
            QStringLiteral("String table %1 is not an object: %2").arg(path, error.errorString()));
        return table;
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // A key whose value is not a string is left out, so its text comes from the next table or
        // the default.
        if (it.value().isString()) {
            table.insert(it.key(), it.value().toString());
        }
    }
    return table;
}

} // namespace

VantryUIStrings::VantryUIStrings(std::optional<QString> bundlePath)
    : m_bundlePath(std::move(bundlePath)) {}

namespace {

std::optional<VantryUIStrings>& moduleForTesting() {
    static std::optional<VantryUIStrings> strings;
    return strings;
}

} // namespace

void VantryUIStrings::setModuleForTesting(std::optional<QString> bundlePath) {
    // This destroys an earlier replacement together with its cached tables, so a reference from
    // module() must not be kept across the call.
    moduleForTesting().emplace(std::move(bundlePath));
}

void VantryUIStrings::resetModuleForTesting() {
    moduleForTesting().reset();
}

const VantryUIStrings& VantryUIStrings::module() {
    if (const std::optional<VantryUIStrings>& replaced = moduleForTesting()) {
        return *replaced;
    }
    // The search runs on the first call that finds no replacement, and its result stays for the
    // rest of the process, even when no bundle was found.
    static const VantryUIStrings strings(
        locateBundle({Platform::Bundle::main().resourceDirectory(), QCoreApplication::applicationDirPath()}));
    return strings;
}

std::optional<QString> VantryUIStrings::locateBundle(const QStringList& candidateFolders) {
    std::optional<QString> found = findBundle(candidateFolders);
    if (!found) {
        // Mended: the texts fall back to their defaults rather than stopping the process.
        Platform::UnifiedLog::write(
            "VantryUIStrings", Platform::UnifiedLog::Level::Error,
            QStringLiteral("Unable to find bundle named Vantry_VantryUI in %1; showing "
                           "the default texts")
                .arg(candidateFolders.join(QStringLiteral(", "))));
    }
    return found;
}

std::optional<QString> VantryUIStrings::findBundle(const QStringList& candidateFolders) {
    for (const QString& folder : candidateFolders) {
        // QDir takes an empty path as the current directory, which would make the result depend on
        // where the process was started.
        if (folder.isEmpty()) {
            continue;
        }
        const QString path = QDir(folder).filePath(QString::fromLatin1(bundleName));
        if (QFileInfo(path).isDir()) {
            return path;
        }
    }
    return std::nullopt;
}

QString VantryUIStrings::text(const QString& key, const QString& defaultText,
                              const char* /*translatorComment*/, const QLocale& locale,
                              const std::optional<QString>& argument) const {
    QString format = defaultText;
    if (m_bundlePath) {
        // For "de_AT" the tables are "de_AT.json" and then "de.json". The choice is made per key,
        // so a regional table needs only the texts that differ.
        const QString name = locale.name();
        const QString language = name.section(QLatin1Char('_'), 0, 0);
        for (const QString& candidate : {name, language}) {
            const QHash<QString, QString>& translations = table(candidate);
            if (const auto it = translations.constFind(key); it != translations.constEnd()) {
                format = it.value();
                break;
            }
        }
    }
    return argument ? format.arg(*argument) : format;
}

// Needs a bundle path, which text() checks first. The reference may be invalid after the next
// insertion into m_tables, so text() finishes with one table before asking for another.
const QHash<QString, QString>& VantryUIStrings::table(const QString& language) const {
    auto it = m_tables.find(language);
    if (it == m_tables.end()) {
        it = m_tables.insert(language,
                             readTable(QDir(*m_bundlePath).filePath(language + QStringLiteral(".json"))));
    }
    return it.value();
}
