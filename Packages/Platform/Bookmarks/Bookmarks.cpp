/*
 * Turns a path into a compact JSON record and back, using device and inode to tell whether the
 * same item is still there. create() stats the path and writes what it finds; resolve() checks the
 * record's shape, stats the recorded path again and compares. Failure is an absent value with an
 * error text, while staleness is a success with a flag.
 */
#include "Bookmarks.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace Platform::Bookmarks {

namespace {

struct Identity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const Identity&) const = default;
};

// stat follows symbolic links, so a link has the identity of its target; any stat failure gives
// nullopt.
std::optional<Identity> identityOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return std::nullopt;
    }
    return Identity{static_cast<quint64>(status.st_dev), static_cast<quint64>(status.st_ino)};
}

// Device and inode numbers can exceed what a JSON number holds exactly, so they are kept as text.
std::optional<quint64> number(const QJsonObject& record, const QString& key) {
    // toString() gives an empty string for a value that is missing or not text, so "inode":2 is
    // refused while "inode":"2" reads as 2.
    bool ok = false;
    const quint64 value = record.value(key).toString().toULongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

CreateResult create(const QString& path) {
    const QString absolutePath = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const auto identity = identityOf(absolutePath);
    if (!identity) {
        return {std::nullopt, QStringLiteral("Nothing exists at %1.").arg(absolutePath)};
    }
    const QJsonObject record{{QStringLiteral("path"), absolutePath},
                             {QStringLiteral("device"), QString::number(identity->device)},
                             {QStringLiteral("inode"), QString::number(identity->inode)}};
    return {QJsonDocument(record).toJson(QJsonDocument::Compact), {}};
}

ResolveResult resolve(const QByteArray& data) {
    // Malformed JSON or a top-level array gives an empty object here, which the check below then
    // rejects.
    const QJsonObject record = QJsonDocument::fromJson(data).object();
    const QString path = record.value(QStringLiteral("path")).toString();
    const auto device = number(record, QStringLiteral("device"));
    const auto inode = number(record, QStringLiteral("inode"));
    if (path.isEmpty() || !QFileInfo(path).isAbsolute() || !device || !inode) {
        return {std::nullopt, false, QStringLiteral("The data is no bookmark.")};
    }
    const auto current = identityOf(path);
    if (!current) {
        return {std::nullopt, false, QStringLiteral("Nothing exists at %1 any more.").arg(path)};
    }
    // A stale bookmark still gives its path: recorded 1/20 against a current 1/21 returns the path
    // with isStale true.
    return {path, !(*current == Identity{*device, *inode}), {}};
}

} // namespace Platform::Bookmarks
