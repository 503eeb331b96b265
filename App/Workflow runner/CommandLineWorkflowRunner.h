#pragma once

#include <optional>

#include <QString>

// Runs workflows through the Shortcuts command-line tool, with an argument list (never a shell).
class CommandLineWorkflowRunner {
public:
    static const QString defaultToolPath;

    // Input files go into private folders under temporaryFolder.
    explicit CommandLineWorkflowRunner(QString toolPath = defaultToolPath, QString temporaryFolder = {});

    // Starts "<tool> run <id> [--input-path <file>]" in the background and returns at once. A run that
    // cannot start or that writes to its error output is logged and reported, never returned; the input
    // file is gone once the tool has ended. Main thread.
    void executeAsyncViaCLI(const QString& workflowID, const std::optional<QString>& input) const;

private:
    QString m_toolPath;
    QString m_temporaryFolder;
};
