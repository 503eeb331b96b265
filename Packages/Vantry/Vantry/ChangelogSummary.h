#pragma once

#include <QString>

// Which release notes: identified by the checksum of their text without comments.
class ChangelogSummary {
public:
    ChangelogSummary(QString version, QString title, QString checksum);

    const QString& version() const { return m_version; }
    const QString& title() const { return m_title; }
    const QString& checksum() const { return m_checksum; }
    const QString& id() const { return m_checksum; }

    bool operator==(const ChangelogSummary& other) const = default;

private:
    QString m_version;
    QString m_title;
    QString m_checksum;
};

size_t qHash(const ChangelogSummary& summary, size_t seed = 0);
