#pragma once

#include <variant>

#include <QString>

#include "Error.h"

// A workflow's input in a file nobody else can read: a folder of its own, created exclusively with mode
// 0700 in the temporary folder, holding one file with mode 0600 named after a fresh UUID.
class WorkflowInputFile {
public:
    // Writes the text as UTF-8 (to a side file moved into place). On failure nothing is left behind.
    static std::variant<WorkflowInputFile, Error> write(const QString& temporaryFolder, const QString& text);

    const QString& path() const { return m_path; }

    // Deletes the file and its folder; failures are ignored.
    void remove() const;

private:
    WorkflowInputFile(QString folder, QString path);

    QString m_folder;
    QString m_path;
};
