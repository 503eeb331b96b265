/*
 * Puts a recording shell script ahead of the real command on PATH and reads back what its runs
 * left behind. The constructor installs the script in a temporary folder, each run leaves one file
 * in the calls folder there, and calls() turns those files into argument lists, which
 * waitForCalls() polls. The files are the only link to the runs, so it does not matter which
 * process started them.
 */
#include "FakeCommandOnPath.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace TestSupport {

namespace {

// Each run writes its arguments NUL-separated to a file named after the time, made visible by a rename
// once complete.
const QByteArray script = QByteArrayLiteral(
    "#!/bin/sh\n"
    "folder=$(dirname \"$0\")/calls\n"
    "name=$(date +%s%N)-$$\n"
    "printf '%s\\0' \"$@\" > \"$folder/.$name\" && mv \"$folder/.$name\" \"$folder/$name.call\"\n");

} // namespace

FakeCommandOnPath::FakeCommandOnPath(const QString& name)
    : m_previousPath(qgetenv("PATH")) {
    // The script does not create this folder itself, so it has to exist before the first run.
    QDir(m_folder.path()).mkdir(QStringLiteral("calls"));
    QFile program(m_folder.filePath(name));
    program.open(QIODevice::WriteOnly);
    program.write(script);
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(m_folder.path()) + ':' + m_previousPath);
}

FakeCommandOnPath::~FakeCommandOnPath() {
    qputenv("PATH", m_previousPath);
}

QList<QStringList> FakeCommandOnPath::calls() const {
    const QDir folder(m_folder.filePath(QStringLiteral("calls")));
    QList<QStringList> calls;
    // File names begin with the time in nanoseconds, so name order is run order. A run still being
    // written has a dot name without the .call ending and is passed over.
    for (const QString& name : folder.entryList({QStringLiteral("*.call")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        QStringList arguments;
        const QList<QByteArray> parts = file.readAll().split('\0');
        // The last part is what follows the final NUL: nothing.
        for (qsizetype index = 0; index + 1 < parts.size(); ++index) {
            arguments << QString::fromUtf8(parts[index]);
        }
        calls << arguments;
    }
    return calls;
}

bool FakeCommandOnPath::waitForCalls(int count) const {
    return QTest::qWaitFor([&] { return calls().size() >= count; }, 10000);
}

} // namespace TestSupport
