#pragma once

#include <QString>
#include <QUrl>

#include "Vantry/Vantry/ChangelogSummary.h"

// The release notes as the service shows and identifies them: the Markdown without its comments and the
// SHA-256 of that text, so editing only comments never makes notes unread again.
class ChangelogDocument {
public:
    // The notes file is read whole; anything larger is refused as unreadable.
    static constexpr qsizetype maximumFileSize = 1024 * 1024;

    // Stores the values as they are: no comment removal, no checksum.
    ChangelogDocument(QString version, QString title, QString markdown, QString checksum);

    // Reads and strips the file at the (file) URL. Throws ErrorException: the read error ("FileReadError"),
    // or ChangelogDocumentError::invalidUTF8. A leading byte-order mark stays in the text.
    static ChangelogDocument load(const QUrl& url, const QString& version, const QString& title);
    // The same for bytes already read.
    static ChangelogDocument fromBytes(const QByteArray& bytes, const QString& version, const QString& title);

    // 64 lower-case hexadecimal digits of the SHA-256 of the text's UTF-8 bytes.
    static QString checksumOf(const QString& markdown);

    const QString& version() const { return m_version; }
    const QString& title() const { return m_title; }
    const QString& markdown() const { return m_markdown; }
    const QString& checksum() const { return m_checksum; }
    ChangelogSummary summary() const;

    bool operator==(const ChangelogDocument& other) const = default;

private:
    QString m_version;
    QString m_title;
    QString m_markdown;
    QString m_checksum;
};
