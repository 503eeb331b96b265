/*
 * Tests sandbox detection, first with a made-up path and variable, then on the test process
 * itself.
 */
#include <QFile>

#include <gtest/gtest.h>

#include "Platform/System/Sandbox.h"
#include "TestSupport/TemporaryHome.h"

TEST(Sandbox, FlatpakInfoOrSnapVariableMeanSandboxed) {
    const QString info = TestSupport::currentHome().path() + QStringLiteral("/flatpak-info");
    // Neither mark is present yet: the info file has not been created and the variable is empty.
    EXPECT_FALSE(Platform::System::isSandboxed(info, QByteArray()));
    EXPECT_TRUE(Platform::System::isSandboxed(info, QByteArray("/snap/quillet/1")));

    QFile file(info);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is left empty on purpose, as its existence alone decides.
    file.close();
    EXPECT_TRUE(Platform::System::isSandboxed(info, QByteArray()));
}

TEST(Sandbox, AnOrdinaryTestProcessIsNotSandboxed) {
    // A writable /tmp says nothing about confinement; an ordinary process must not count as sandboxed.
    if (QFile::exists(QStringLiteral("/.flatpak-info")) || !qgetenv("SNAP").isEmpty()) {
        // Inside a real sandbox the expectation below would rightly fail, so the test is skipped
        // there.
        GTEST_SKIP() << "running inside a sandbox";
    }
    EXPECT_FALSE(Platform::System::isSandboxed());
}
