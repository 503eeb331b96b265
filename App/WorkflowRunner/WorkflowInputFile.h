#pragma once

#include <variant>

#include <QString>

#include "Plinth/CustomProtocols/Error.h"

// A workflow's input in a file nobody else can read: a folder of its own, created exclusively with mode
// 0700 in the temporary folder, holding one file with mode 0600 named after a fresh UUID.
//
// The folder is locked (flock) for as long as its run goes on: by this object, and by the tool, which
// inherits the lock's descriptor. A run outlives the application that started it, so whichever ends last
// removes the folder: the application when it sees the tool end, otherwise the sweep at a later start,
// which removes only folders of the current user whose lock nobody holds. Two applications of the same
// user therefore never remove each other's running inputs.
class WorkflowInputFile {
public:
    // Writes the text as UTF-8 (to a side file moved into place). On failure nothing is left behind.
    static std::variant<WorkflowInputFile, Error> write(const QString& temporaryFolder, const QString& text);

    // Removes the folders of finished runs left in the temporary folder; the number removed.
    static int removeFinished(const QString& temporaryFolder);

    WorkflowInputFile(WorkflowInputFile&& other) noexcept;
    WorkflowInputFile& operator=(WorkflowInputFile&& other) noexcept;
    WorkflowInputFile(const WorkflowInputFile&) = delete;
    WorkflowInputFile& operator=(const WorkflowInputFile&) = delete;
    // Releases the lock without removing anything.
    ~WorkflowInputFile();

    const QString& path() const { return m_path; }
    // The descriptor holding the folder's lock, for the tool to inherit.
    int lockDescriptor() const { return m_lock; }

    // Deletes the file and its folder, then releases the lock; failures are ignored.
    void remove();

private:
    WorkflowInputFile(QString folder, QString path, int lock);

    QString m_folder;
    QString m_path;
    int m_lock = -1;
};
