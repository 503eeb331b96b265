#pragma once

#include <optional>

#include <QFile>
#include <QMutex>
#include <QString>

#include "Plinth/CustomProtocols/Error.h"

// The diagnostics log that the diagnostics report includes: one line per event in a file under
// $XDG_STATE_HOME/co.ferrowin.Quillet/. Safe to record from any thread.
class DiagnosticsLog {
public:
    // A log in the default place.
    DiagnosticsLog();
    explicit DiagnosticsLog(QString filePath);

    static QString defaultFilePath();

    // Opens the file for appending, creating its folder (mode 0700) and the file (0600); trims a log grown
    // past its size limit. Refuses anything at the path but a regular file of ours.
    std::optional<Error> setUp();

    void record(const QString& message, const char* file, const char* function, unsigned line);
    void record(const Error& error, const std::optional<QString>& description, const char* file,
                const char* function, unsigned line);

    // Everything recorded so far, oldest first.
    QString contents() const;
    QString filePath() const;

private:
    void append(const QString& text, const char* file, const char* function, unsigned line);

    mutable QMutex m_mutex;
    QString m_filePath;
    QFile m_file;
};
