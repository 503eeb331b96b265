/*
 * Finds the system's name and version by parsing os-release files, with QSysInfo as the last
 * resort. The text is split into assignments, each value is unquoted, and readOsRelease picks the
 * keys it needs, passing the version through setVersion. operatingSystem stops at the first file
 * that opens, even if that file lacks keys; values from several files are never merged.
 */
#include "OperatingSystem.h"

#include <QFile>
#include <QHash>
#include <QSysInfo>
#include <QVersionNumber>

namespace Platform::System {

namespace {

// os-release is a list of shell-style assignments: values may be double-quoted (with backslash escapes),
// single-quoted (taken literally) or bare; '#' starts a comment line.
QString unquoted(const QString& raw) {
    // The size check keeps a lone quote character from counting as both the opening and the
    // closing quote.
    if (raw.size() >= 2 && raw.front() == u'\'' && raw.back() == u'\'') {
        return raw.mid(1, raw.size() - 2);
    }
    const bool doubleQuoted = raw.size() >= 2 && raw.front() == u'"' && raw.back() == u'"';
    const QString body = doubleQuoted ? raw.mid(1, raw.size() - 2) : raw;
    QString value;
    for (qsizetype index = 0; index < body.size(); ++index) {
        // A backslash is dropped and the character after it kept as it is, in bare values too, so
        // \" becomes a plain quote. A backslash at the very end has nothing to escape and stays.
        if (body[index] == u'\\' && index + 1 < body.size()) {
            ++index;
        }
        value += body[index];
    }
    return value;
}

// Splits each line at its first '=', so a value may contain more of them. When a key occurs twice,
// the later line wins.
QHash<QString, QString> assignments(const QString& contents) {
    QHash<QString, QString> values;
    for (const QString& rawLine : contents.split(u'\n')) {
        const QString line = rawLine.trimmed();
        const qsizetype equals = line.indexOf(u'=');
        // The index is -1 without an '=' and 0 when the key is empty; both kinds of line are
        // skipped.
        if (line.isEmpty() || line.startsWith(u'#') || equals <= 0) {
            continue;
        }
        values.insert(line.left(equals), unquoted(line.mid(equals + 1)));
    }
    return values;
}

void setVersion(OperatingSystem& system, const QString& version) {
    system.version = version;
    // Parsing stops at the first part that is not a number, and absent parts read as 0: "22.04"
    // gives 22, 4, 0 and an empty version gives 0, 0, 0. The text itself is kept unchanged, since
    // the leading zero of "04" is lost in the numbers.
    const QVersionNumber number = QVersionNumber::fromString(version);
    system.majorVersion = number.majorVersion();
    system.minorVersion = number.minorVersion();
    system.patchVersion = number.microVersion();
}

OperatingSystem fromSysInfo() {
    OperatingSystem system;
    system.name = QStringLiteral("Linux");
    system.prettyName = QSysInfo::prettyProductName();
    const QString product = QSysInfo::productVersion();
    // QSysInfo answers "unknown" when it cannot tell the product version; the kernel version then
    // stands in, so that the numbers still come from a real version.
    setVersion(system, product == QLatin1String("unknown") ? QSysInfo::kernelVersion() : product);
    return system;
}

} // namespace

std::optional<OperatingSystem> readOsRelease(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QHash<QString, QString> values = assignments(QString::fromUtf8(file.readAll()));
    OperatingSystem system;
    // The default applies only when the key is absent; a key present with an empty value yields an
    // empty name.
    system.name = values.value(QStringLiteral("NAME"), QStringLiteral("Linux"));
    system.prettyName = values.value(QStringLiteral("PRETTY_NAME"), QStringLiteral("Linux"));
    // Without VERSION_ID the version stays empty and its three numbers are 0.
    setVersion(system, values.value(QStringLiteral("VERSION_ID")));
    return system;
}

OperatingSystem operatingSystem(const QStringList& osReleasePaths) {
    for (const QString& path : osReleasePaths) {
        if (auto system = readOsRelease(path)) {
            return *system;
        }
    }
    return fromSysInfo();
}

const OperatingSystem& currentOperatingSystem() {
    static const OperatingSystem system =
        operatingSystem({QStringLiteral("/etc/os-release"), QStringLiteral("/usr/lib/os-release")});
    return system;
}

} // namespace Platform::System
