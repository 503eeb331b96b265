/*
 * Checks when the scene graph should draw in software. The decision is tested as a pure function
 * of DisplayFacts, so no X server is needed, and the applying call is tested once on the display
 * the tests run on.
 */
#include <QList>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "DesktopUI/Qml/SceneGraphBackend.h"

using SceneGraphBackend::DisplayFacts;

TEST(SceneGraphBackendTest, SoftwareOnlyWhereOpenGLWouldBeMesasSoftwareRasteriser) {
    const QStringList xvfb{QStringLiteral("BIG-REQUESTS"), QStringLiteral("GLX"), QStringLiteral("RANDR"),
                           QStringLiteral("XTEST")};
    const QStringList withDRI3 = xvfb + QStringList{QStringLiteral("DRI3"), QStringLiteral("Present")};
    const QStringList withDRI2 = xvfb + QStringList{QStringLiteral("DRI2")};
    const QStringList nvidia = xvfb + QStringList{QStringLiteral("NV-GLX"), QStringLiteral("NV-CONTROL")};
    struct Case {
        const char* name;
        // In the order the cases fill them: whether the display is X11, the server's extensions,
        // whether the user chose a backend, and whether Mesa is told to use software.
        DisplayFacts facts;
        bool software;
    };
    // The rows also fix the precedence: a display that is not X11 and a user's own choice both win
    // over Mesa's software setting, and an empty extension list counts as no direct rendering.
    const QList<Case> cases{
        {"X server without direct rendering (Xvfb, a VNC server)", {true, xvfb, false, false}, true},
        {"direct rendering through DRI3", {true, withDRI3, false, false}, false},
        {"direct rendering through DRI2", {true, withDRI2, false, false}, false},
        {"NVIDIA's own driver", {true, nvidia, false, false}, false},
        {"Mesa told to rasterise in software", {true, withDRI3, false, true}, true},
        {"the user chose a backend", {true, xvfb, true, false}, false},
        {"the user chose, and Mesa is told software", {true, withDRI3, true, true}, false},
        {"not X11 (offscreen, Wayland)", {false, {}, false, true}, false},
        {"an X server that did not answer", {true, {}, false, false}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SceneGraphBackend::prefersSoftware(c.facts), c.software) << c.name;
    }
}

// Needs a platform other than X11, such as offscreen, to hold.
TEST(SceneGraphBackendTest, ADisplayThatIsNotX11KeepsQtsOwnChoice) {
    const QSGRendererInterface::GraphicsApi before = QQuickWindow::graphicsApi();
    EXPECT_FALSE(SceneGraphBackend::chooseForThisDisplay());
    EXPECT_EQ(QQuickWindow::graphicsApi(), before);
}
