#include <memory>

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include <gtest/gtest.h>

#include "DesktopUI/DockIcon.h"
#include "Platform/Workspace/LinuxWorkspace.h"
#include "Platform/Workspace/X11TestWindows.h"

using Platform::LinuxWorkspace;
using Platform::Workspace;

// The live path end to end: DockIcon, the desktop's workspace and a Qt Quick window on a real X server.
TEST(DockIconOnX11, OurWindowsAreInTheTaskBarExactlyWhileTheIconIsShown) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    X11TestWindows display;
    ASSERT_TRUE(display.isConnected());
    // Drawn in software: this test looks at window properties, not pixels.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    Workspace::setShared(std::make_shared<LinuxWorkspace>());
    QCoreApplication::processEvents();

    DockIcon::hide();
    EXPECT_FALSE(DockIcon::isVisible());
    QQuickWindow window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto id = static_cast<xcb_window_t>(window.winId());
    EXPECT_TRUE(display.skipsTaskbar(id)) << "opened while hidden, and still so once on screen";

    display.actAsWindowManager();
    DockIcon::show();
    EXPECT_TRUE(DockIcon::isVisible());
    EXPECT_EQ(display.nextSkipTaskbarRequest(id), false);
    DockIcon::hide();
    EXPECT_EQ(display.nextSkipTaskbarRequest(id), true);
    display.release();

    window.close();
    Workspace::setShared(nullptr);
}
