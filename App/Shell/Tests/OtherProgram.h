#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include "Platform/Workspace/X11TestWindows.h"

// Another program with a window on the display: `cat` waiting on its input, for as long as the test needs
// its process, with a desktop entry in the test's home naming it.
class OtherProgram {
public:
    OtherProgram(X11TestWindows& windows, const QByteArray& desktopFileID, const QString& name);
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    xcb_window_t window() const { return m_window; }

private:
    QProcess m_process;
    xcb_window_t m_window = XCB_WINDOW_NONE;
};
