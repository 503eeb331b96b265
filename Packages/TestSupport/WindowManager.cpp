#include "WindowManager.h"

#include <QProcessEnvironment>
#include <QTest>

namespace TestSupport {

namespace {

constexpr int startMilliseconds = 10000;

// The root window names the window manager's check window once it manages the display.
bool managesDisplay() {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    return xprop.waitForFinished(startMilliseconds) && xprop.exitCode() == 0 &&
           xprop.readAllStandardOutput().contains("window id");
}

} // namespace

WindowManager::WindowManager() {
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // It finds its themes and configuration where the system keeps them, not in the test's private folders.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), QStringLiteral("/etc/xdg"));
    m_process.setProcessEnvironment(environment);
    m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    m_started =
        m_process.waitForStarted(startMilliseconds) && QTest::qWaitFor(managesDisplay, startMilliseconds);
}

WindowManager::~WindowManager() {
    m_process.terminate();
    m_process.waitForFinished(startMilliseconds);
}

} // namespace TestSupport
