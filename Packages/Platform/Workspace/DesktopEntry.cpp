/*
 * Reads one .desktop file into a DesktopEntry. The text is first cut into raw key/value pairs by
 * entryGroup, and string escapes are resolved only afterwards, so an escaped line break cannot
 * split a line. The name then comes from the first key of localeCandidates that the file has, else
 * from the plain Name. Missing keys leave empty strings or false rather than making the read fail.
 */
#include "DesktopEntry.h"

#include <QFile>
#include <QHash>
#include <QStringList>

namespace Platform {

namespace {

// Desktop files are a few kilobytes; anything this large is not one.
constexpr qint64 maximumFileSize = 1024 * 1024;

const QString desktopEntryGroup = QStringLiteral("[Desktop Entry]");

// Resolves the escapes of string values: \s \n \t \r and \\. Unknown escapes stay as written.
QString unescaped(QStringView value) {
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash at the very end has nothing to escape and is kept.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            result.append(c);
            continue;
        }
        // Taking both characters at once keeps an escaped backslash from starting another escape:
        // two backslashes and an n give one backslash and an n, not a line break.
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's':
            result.append(QLatin1Char(' '));
            break;
        case 'n':
            result.append(QLatin1Char('\n'));
            break;
        case 't':
            result.append(QLatin1Char('\t'));
            break;
        case 'r':
            result.append(QLatin1Char('\r'));
            break;
        case '\\':
            result.append(QLatin1Char('\\'));
            break;
        default:
            result.append(c);
            result.append(next);
        }
    }
    return result;
}

// The comparison is exact, so "True" and the empty text of a missing key are both false.
bool booleanValue(const QString& value) {
    return value == QLatin1String("true") || value == QLatin1String("1");
}

// The keys to try for a localized value, most specific first, as the Desktop Entry rules order them:
// lang_COUNTRY@MODIFIER, lang_COUNTRY, lang@MODIFIER, lang. The encoding part is ignored.
QStringList localeCandidates(const QString& locale) {
    // The parts are cut from the end: "de_CH.UTF-8@euro" loses "euro", then "UTF-8", then "CH",
    // leaving "de". Cutting the country before the encoding would make it "CH.UTF-8". The
    // candidates are then "de_CH@euro", "de_CH", "de@euro" and "de".
    QString rest = locale;
    QString modifier;
    if (const qsizetype at = rest.indexOf(QLatin1Char('@')); at >= 0) {
        modifier = rest.mid(at + 1);
        rest.truncate(at);
    }
    if (const qsizetype dot = rest.indexOf(QLatin1Char('.')); dot >= 0) {
        rest.truncate(dot);
    }
    QString country;
    if (const qsizetype underscore = rest.indexOf(QLatin1Char('_')); underscore >= 0) {
        country = rest.mid(underscore + 1);
        rest.truncate(underscore);
    }
    const QString& lang = rest;
    // "C.UTF-8" is already "C" by now, so it also selects the untranslated Name.
    if (lang.isEmpty() || lang == QLatin1String("C") || lang == QLatin1String("POSIX")) {
        return {};
    }
    QStringList candidates;
    if (!country.isEmpty() && !modifier.isEmpty()) {
        candidates << lang + QLatin1Char('_') + country + QLatin1Char('@') + modifier;
    }
    if (!country.isEmpty()) {
        candidates << lang + QLatin1Char('_') + country;
    }
    if (!modifier.isEmpty()) {
        candidates << lang + QLatin1Char('@') + modifier;
    }
    candidates << lang;
    return candidates;
}

// The raw key/value pairs of the [Desktop Entry] group, keys with their [locale] suffix;
// nothing when the group is missing. The first of repeated keys wins.
std::optional<QHash<QString, QString>> entryGroup(const QString& text) {
    QHash<QString, QString> values;
    bool inGroup = false;
    bool sawGroup = false;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            // Stopping at the next group keeps its keys out, such as the Name and Exec of a
            // desktop action.
            if (inGroup) {
                break;
            }
            inGroup = line == desktopEntryGroup;
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup) {
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" and lines with nothing before it. Only the first "=" separates,
        // so "Exec=env A=b tool" keeps "env A=b tool" as its value.
        if (equals <= 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed().toString();
        if (!values.contains(key)) {
            values.insert(key, line.mid(equals + 1).trimmed().toString());
        }
    }
    // A group that is present but empty still gives an empty table, not nothing.
    if (!sawGroup) {
        return std::nullopt;
    }
    return values;
}

} // namespace

// Neither hidden nor noDisplay counts here; callers that care about them test them separately.
bool DesktopEntry::isApplication() const {
    return type == QLatin1String("Application") && !name.isEmpty();
}

std::optional<DesktopEntry> DesktopEntry::read(const QString& filePath, const QString& id,
                                               const QString& locale) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumFileSize) {
        return std::nullopt;
    }
    // The read is bounded as well, since a file may hold more than the size it reported.
    QString text = QString::fromUtf8(file.read(maximumFileSize));
    // A byte order mark left in place would keep a group header on the first line from being
    // recognized.
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    const auto values = entryGroup(text);
    if (!values) {
        return std::nullopt;
    }
    const auto value = [&values](const QString& key) { return unescaped(values->value(key)); };

    DesktopEntry entry;
    entry.id = id;
    entry.filePath = filePath;
    entry.type = value(QStringLiteral("Type"));
    entry.name = value(QStringLiteral("Name"));
    for (const QString& candidate : localeCandidates(locale)) {
        const QString key = QStringLiteral("Name[") + candidate + QLatin1Char(']');
        if (values->contains(key)) {
            entry.name = value(key);
            break;
        }
    }
    entry.exec = value(QStringLiteral("Exec"));
    entry.icon = value(QStringLiteral("Icon"));
    entry.workingDirectory = value(QStringLiteral("Path"));
    entry.startupWMClass = value(QStringLiteral("StartupWMClass"));
    entry.noDisplay = booleanValue(values->value(QStringLiteral("NoDisplay")));
    entry.hidden = booleanValue(values->value(QStringLiteral("Hidden")));
    return entry;
}

QString DesktopEntry::messagesLocale() {
    // A variable set to empty text counts as unset and the next one is tried. With none set, the
    // empty result gives no locale candidates.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty()) {
            return value;
        }
    }
    return {};
}

} // namespace Platform
