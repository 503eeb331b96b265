#pragma once

#include <optional>
#include <string_view>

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

    DiagnosticsLog(const DiagnosticsLog&) = delete;
    DiagnosticsLog& operator=(const DiagnosticsLog&) = delete;
    ~DiagnosticsLog();

    // Opens the file for appending, creating its folder (mode 0700) and the file (0600); trims a log grown
    // past its size limit. Refuses anything at the path but a regular file of ours.
    std::optional<Error> setUp();

    // Appends one line. The file never grows past its limit: once it would, its older half goes, so the
    // newest lines stay and the file is rewritten only once per half limit written.
    void record(const QString& message, std::string_view file, std::string_view function, unsigned line);

    // Everything recorded so far, oldest first.
    QString contents() const;
    QString filePath() const;

private:
    mutable QMutex m_mutex;
    QString m_filePath;
    int m_descriptor = -1;
    // What the file holds as far as this log knows: its size at set-up and at each trim, and each line since.
    qint64 m_size = 0;
};
