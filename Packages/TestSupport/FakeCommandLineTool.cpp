/*
 * Imitates a command line tool with a shell script that records how it was called. The object and
 * the running script communicate only through files in one folder: the setters write what the
 * script reads, and each run leaves a subfolder that calls() reads back. The constructor therefore
 * prepares the calls folder, the script and an exit status before a run can start.
 */
#include "FakeCommandLineTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TestSupport {

namespace {

// A run is recorded in a hidden folder that is renamed once complete.
const QByteArray script =
    QByteArrayLiteral("#!/bin/sh\n"
                      "here=$(dirname \"$0\")\n"
                      "name=$(date +%s%N)-$$\n"
                      "call=\"$here/calls/.$name\"\n"
                      "mkdir \"$call\"\n"
                      "printf '%s\\0' \"$@\" > \"$call/arguments\"\n"
                      "previous=\n"
                      "for argument in \"$@\"; do\n"
                      "  if [ \"$previous\" = --input-path ]; then\n"
                      "    cat -- \"$argument\" > \"$call/input\"\n"
                      "    stat -c %a -- \"$argument\" > \"$call/input-mode\"\n"
                      "    stat -c %a -- \"$(dirname -- \"$argument\")\" > \"$call/folder-mode\"\n"
                      "  fi\n"
                      "  previous=$argument\n"
                      "done\n"
                      "mv \"$call\" \"$here/calls/$name.call\"\n"
                      "while [ -f \"$here/hold\" ]; do sleep 0.05; done\n"
                      "if [ -f \"$here/error-output\" ]; then cat \"$here/error-output\" >&2; fi\n"
                      ": > \"$here/calls/$name.call/finished\"\n"
                      "exit \"$(cat \"$here/exit-status\")\"\n");

// Replaces earlier content. A failed or short write ends the process, since a run with half its
// setup would give misleading results.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        qFatal("Unable to write %s", qPrintable(path));
    }
}

// Keeps a missing file apart from an empty one: the first gives nullopt, the second an empty
// array.
std::optional<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace

FakeCommandLineTool::FakeCommandLineTool() {
    // The script's mkdir creates a single level, so this parent has to exist beforehand.
    QDir(m_folder.path()).mkdir(QStringLiteral("calls"));
    writeFile(path(), script);
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setExitStatus(0);
}

QString FakeCommandLineTool::path() const {
    return m_folder.filePath(QStringLiteral("tool"));
}

// The script reads this file after any hold, so the output can still be set while a run is held.
void FakeCommandLineTool::setErrorOutput(const QByteArray& bytes) {
    writeFile(m_folder.filePath(QStringLiteral("error-output")), bytes);
}

void FakeCommandLineTool::setExitStatus(int status) {
    writeFile(m_folder.filePath(QStringLiteral("exit-status")), QByteArray::number(status));
}

// A run is recorded before it waits, so a held run already appears in calls() with finished false.
// The script looks for this file every 0.05 seconds.
void FakeCommandLineTool::holdRuns() {
    writeFile(m_folder.filePath(QStringLiteral("hold")), QByteArray());
}

void FakeCommandLineTool::releaseRuns() {
    QFile::remove(m_folder.filePath(QStringLiteral("hold")));
}

QList<FakeCommandLineTool::Call> FakeCommandLineTool::calls() const {
    const QDir folder(m_folder.filePath(QStringLiteral("calls")));
    QList<Call> calls;
    // Folder names begin with the start time in nanoseconds, so sorting by name gives the order of
    // the runs. A run still being recorded lacks the .call ending and is skipped.
    for (const QString& name : folder.entryList({QStringLiteral("*.call")}, QDir::Dirs, QDir::Name)) {
        const QDir call(folder.filePath(name));
        Call recorded;
        // Each argument ends in a NUL: "a" and "b" are stored as a, NUL, b, NUL and split into
        // "a", "b" and an empty part.
        const QList<QByteArray> parts =
            readFile(call.filePath(QStringLiteral("arguments"))).value_or(QByteArray()).split('\0');
        // The last part is what follows the final NUL: nothing.
        for (qsizetype index = 0; index + 1 < parts.size(); ++index) {
            recorded.arguments << QString::fromUtf8(parts[index]);
        }
        // Stays empty unless the run was given --input-path; the two modes are then empty strings.
        recorded.input = readFile(call.filePath(QStringLiteral("input")));
        recorded.inputFileMode =
            QString::fromUtf8(readFile(call.filePath(QStringLiteral("input-mode"))).value_or(QByteArray()))
                .trimmed();
        recorded.inputFolderMode =
            QString::fromUtf8(readFile(call.filePath(QStringLiteral("folder-mode"))).value_or(QByteArray()))
                .trimmed();
        // The script creates this marker just before it exits, so the process may still be alive
        // for a moment when this turns true.
        recorded.finished = QFileInfo::exists(call.filePath(QStringLiteral("finished")));
        calls << recorded;
    }
    return calls;
}

} // namespace TestSupport
