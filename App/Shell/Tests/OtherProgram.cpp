/*
 * Stands in for a foreign program by pairing a real process with a window that carries its process
 * id. The desktop entry is written first.
 */
#include "OtherProgram.h"

#include <QDir>
#include <QFile>

#include "TestSupport/TemporaryHome.h"

OtherProgram::OtherProgram(X11TestWindows& windows, const QByteArray& desktopFileID, const QString& name) {
    // QFile creates no missing folders.
    QDir().mkpath(TestSupport::currentHome().dataHome() + QStringLiteral("/applications"));
    QFile entry(TestSupport::currentHome().dataHome() + QStringLiteral("/applications/") +
                QString::fromLatin1(desktopFileID) + QStringLiteral(".desktop"));
    if (entry.open(QIODevice::WriteOnly)) {
        entry.write("[Desktop Entry]\nType=Application\nExec=true\nName=" + name.toUtf8() + "\n");
    }
    m_process.start(QStringLiteral("cat"), {});
    // The process id is 0 until the start is done, and the window needs it.
    m_process.waitForStarted();
    m_window = windows.createWindow(m_process.processId(), desktopFileID, desktopFileID);
}

OtherProgram::~OtherProgram() {
    // End of input makes `cat` exit by itself.
    m_process.closeWriteChannel();
    m_process.waitForFinished();
}
