#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

namespace TestSupport {

// A program for tests to start in place of a real tool. Each run records its arguments and, when one
// argument follows "--input-path", the contents and modes of that file and its folder while the file is
// still there; then, once no hold is set, it writes the chosen error output, notes that it finished and
// exits with the chosen status.
class FakeCommandLineTool {
public:
    struct Call {
        QStringList arguments;
        std::optional<QByteArray> input;
        QString inputFileMode;   // octal, as "600"
        QString inputFolderMode; // octal, as "700"
        bool finished = false;   // the run got past the hold and is ending
    };

    FakeCommandLineTool();

    FakeCommandLineTool(const FakeCommandLineTool&) = delete;
    FakeCommandLineTool& operator=(const FakeCommandLineTool&) = delete;

    QString path() const;

    void setErrorOutput(const QByteArray& bytes);
    void setExitStatus(int status);
    // Runs started from now on wait after recording their call until releaseRuns(), as a tool waiting
    // for something would.
    void holdRuns();
    void releaseRuns();

    // The runs so far, oldest first.
    QList<Call> calls() const;

private:
    QTemporaryDir m_folder;
};

} // namespace TestSupport
