#pragma once

#include <memory>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The built application installed into the test case's home (its own Info.plist naming a fake Shortcuts
// tool) and started there on the test's X display, with the test's HOME, XDG folders and PATH.
class RunningQuillet {
public:
    explicit RunningQuillet(const QString& shortcutsToolPath);
    ~RunningQuillet();
    RunningQuillet(const RunningQuillet&) = delete;
    RunningQuillet& operator=(const RunningQuillet&) = delete;

    // The release notes the installation carries beside its Info.plist, as a new release brings them.
    void installReleaseNotes(const QByteArray& markdown) const;
    // One more value in the installation's Info.plist.
    void setInfoValue(const QString& key, const QVariant& value);
    // A variable of the environment the application starts in, set over the test's own.
    void setEnvironmentValue(const QString& name, const QString& value);
    // Starts the application and waits until its menu-bar item is ready; false when it never got there.
    bool start(const QStringList& arguments = {});
    // Two starts at once, as a double click may make them: the one that takes the instance lock goes on as
    // the running application, the other hands its request over and ends, with the exit status given.
    // False when it did not go so: both ended, or neither.
    bool startTwoAtOnce(const QStringList& arguments, int* endedStatus);
    // Another start of the installed program, run to its end; its exit status, -1 when it did not end.
    int runAnotherStart(const QStringList& arguments, QByteArray* errorOutput = nullptr) const;
    // The same with no display to connect to: only a start that never builds its GUI can succeed.
    int runAnotherStartWithoutDisplay(const QStringList& arguments) const;
    // Sends SIGTERM and waits for the end; the exit status, -1 when it did not end.
    int terminate();
    // Waits for an end the application comes to by itself; the exit status, -1 when it did not end.
    int waitForEnd();

    // The running application's process; 0 before the start.
    qint64 processIdentifier() const { return m_process ? m_process->processId() : 0; }

    // Everything the running application wrote to its error output so far.
    QByteArray errorOutput();
    // Runs the event loop until the error output holds the text; false when it did not come in time.
    bool waitForOutput(const QByteArray& text, int timeoutMilliseconds = 20000);

private:
    QString programPath() const;
    QProcessEnvironment startEnvironment() const;
    int runStart(const QStringList& arguments, const QProcessEnvironment& environment,
                 QByteArray* errorOutput) const;
    void writeInfo() const;

    QString m_installation;
    QVariantMap m_info;
    QProcessEnvironment m_environmentValues;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_errorOutput;
};
