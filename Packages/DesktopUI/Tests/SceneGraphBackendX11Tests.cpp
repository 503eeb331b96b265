#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include <gtest/gtest.h>

#include "DesktopUI/Qml/SceneGraphBackend.h"

// The tests' X server, Xvfb, renders nothing directly: its OpenGL is Mesa's software rasteriser.
TEST(SceneGraphBackendX11Test, AWindowOnAnXServerWithoutDirectRenderingDrawsInSoftware) {
    EXPECT_TRUE(SceneGraphBackend::chooseForThisDisplay());
    QQuickWindow window;
    window.resize(120, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_NE(window.rendererInterface(), nullptr);
    EXPECT_EQ(window.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
}
