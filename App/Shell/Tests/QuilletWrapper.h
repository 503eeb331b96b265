#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>

// What a desktop registers in place of the installed program, for something else to start (the session
// bus, quillet_cli): a script that notes its process id and arguments in its folder, then becomes the built
// program under the same id.
class QuilletWrapper {
public:
    explicit QuilletWrapper(QString folder);

    // False when the script could not be written.
    bool isWritten() const { return m_written; }
    QString path() const;
    // The process the wrapper became, 0 while nothing started it.
    pid_t startedProcess() const;
    // The arguments it was started with, as the shell printed them.
    QByteArray arguments() const;

private:
    QString m_folder;
    bool m_written = false;
};

// A process the test did not start itself, ended with SIGTERM when this goes; it must end.
class TerminatedAtScopeEnd {
public:
    explicit TerminatedAtScopeEnd(pid_t process)
        : m_process(process) {}
    ~TerminatedAtScopeEnd();
    TerminatedAtScopeEnd(const TerminatedAtScopeEnd&) = delete;
    TerminatedAtScopeEnd& operator=(const TerminatedAtScopeEnd&) = delete;

private:
    pid_t m_process;
};
