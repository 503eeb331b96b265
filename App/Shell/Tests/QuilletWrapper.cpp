/*
 * Writes a shell script that records how it was started and then turns into the built program, and
 * ends such a process by its id alone.
 */
#include "QuilletWrapper.h"

#include <utility>

#include <signal.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

QuilletWrapper::QuilletWrapper(QString folder)
    : m_folder(std::move(folder)) {
    QDir().mkpath(m_folder);
    QFile script(path());
    const QByteArray quoted = QFile::encodeName(m_folder);
    // `exec` replaces the shell without a new process, so the id noted from `$$` stays that of the
    // program.
    m_written = script.open(QIODevice::WriteOnly) &&
                script.write("#!/bin/sh\necho $$ > '" + quoted + "/pid'\necho \"$@\" > '" + quoted +
                             "/arguments'\nexec '" QUILLET_APP_PATH "' \"$@\"\n") > 0 &&
                script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString QuilletWrapper::path() const {
    return m_folder + QStringLiteral("/quillet");
}

pid_t QuilletWrapper::startedProcess() const {
    QFile pidFile(m_folder + QStringLiteral("/pid"));
    return pidFile.open(QIODevice::ReadOnly) ? pidFile.readAll().trimmed().toInt() : 0;
}

QByteArray QuilletWrapper::arguments() const {
    QFile file(m_folder + QStringLiteral("/arguments"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// Needs a real process id, since `kill` with 0 addresses the caller's own process group.
TerminatedAtScopeEnd::~TerminatedAtScopeEnd() {
    ::kill(m_process, SIGTERM);
    // Signal 0 delivers nothing and only tests whether the process still exists; QProcess cannot
    // wait for a process it did not start.
    EXPECT_TRUE(QTest::qWaitFor([this] { return ::kill(m_process, 0) != 0; }, 20000))
        << "Quillet did not end";
}
