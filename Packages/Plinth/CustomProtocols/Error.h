#pragma once

#include <QString>

// An error as components log, report and show it: the kind it belongs to (for example "QuilletDBError"),
// its case code within that kind, and its localized description.
class Error {
public:
    Error(QString domain, int code, QString description);

    const QString& domain() const { return m_domain; }
    int code() const { return m_code; }
    const QString& description() const { return m_description; }

    // The text a log line shows for the error.
    QString toString() const;

    bool operator==(const Error& other) const = default;

private:
    QString m_domain;
    int m_code = 0;
    QString m_description;
};
