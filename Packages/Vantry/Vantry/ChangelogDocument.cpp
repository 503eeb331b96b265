/*
 * Makes release notes from a local file: read it up to a size limit, decode it strictly, remove
 * the comments, hash the rest. load deals with the file and hands the bytes to fromBytes, which
 * does everything after that. Each failure they detect is thrown, so a returned document has both
 * its text and its checksum.
 */
#include "ChangelogDocument.h"

#include <utility>

#include "Platform/Files/RegularFile.h"
#include "Plinth/CustomProtocols/ErrorException.h"
#include "Plinth/StringExtensions/StringExtensions.h"
#include "Vantry/Vantry/ChangelogCommentRemoval.h"
#include "Vantry/Vantry/ChangelogDocumentError.h"
#include "Vantry/Vantry/StrictUtf8.h"

namespace {

// The values go out as the error's numeric code, so renumbering them changes what callers see.
enum class FileReadError { missing = 1, unreadable = 2 };

Error fileReadError(const QString& path, FileReadError code, const QString& reason) {
    return Error(QStringLiteral("FileReadError"), static_cast<int>(code),
                 QStringLiteral("The file “%1” couldn’t be read: %2").arg(path, reason));
}

} // namespace

ChangelogDocument::ChangelogDocument(QString version, QString title, QString markdown, QString checksum)
    : m_version(std::move(version))
    , m_title(std::move(title))
    , m_markdown(std::move(markdown))
    , m_checksum(std::move(checksum)) {}

ChangelogDocument ChangelogDocument::load(const QUrl& url, const QString& version, const QString& title) {
    // toLocalFile gives an empty path for such a URL, so it is refused here, with the whole URL in
    // the message.
    if (!url.isLocalFile()) {
        throw ErrorException(fileReadError(url.toString(), FileReadError::unreadable,
                                           QStringLiteral("it is not a file address")));
    }
    const QString path = url.toLocalFile();
    const auto contents =
        Platform::Files::readRegularFile(path, maximumFileSize, Platform::Files::Links::Follow);
    // Asks whether there is a value, not whether it is empty: zero bytes that were read
    // successfully go on to fromBytes.
    if (!contents.bytes) {
        throw ErrorException(fileReadError(
            path, contents.missing ? FileReadError::missing : FileReadError::unreadable, contents.error));
    }
    return fromBytes(*contents.bytes, version, title);
}

ChangelogDocument ChangelogDocument::fromBytes(const QByteArray& bytes, const QString& version,
                                               const QString& title) {
    const std::optional<QString> text = strictUtf8Text(bytes);
    if (!text) {
        throw ErrorException(makeError(ChangelogDocumentError::invalidUTF8));
    }
    QString markdown = removingChangelogComments(*text);
    // Hashed after the removal, so the checksum matches the stored Markdown. Version and title are
    // not part of it: the same notes under a new version keep their checksum.
    QString checksum = checksumOf(markdown);
    return ChangelogDocument(version, title, std::move(markdown), std::move(checksum));
}

QString ChangelogDocument::checksumOf(const QString& markdown) {
    return sha256(markdown);
}

ChangelogSummary ChangelogDocument::summary() const {
    return ChangelogSummary(m_version, m_title, m_checksum);
}
