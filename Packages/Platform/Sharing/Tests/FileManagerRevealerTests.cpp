/*
 * Checks the revealer on its three paths: a file manager that answers, a bus where nobody owns the
 * service name, and no bus at all. The first two run on a private bus and have to wait, because
 * the reply comes through the event loop. Each test gives the revealer an opener that records
 * folders, so the fallback is seen without opening anything.
 */
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Sharing/FileManagerRevealer.h"
#include "TestSupport/PrivateSessionBus.h"
#include "TestSupport/TemporaryHome.h"

using Platform::Sharing::FileManagerRevealer;
using PrivateBus = TestSupport::PrivateSessionBus;

// Plays the desktop's file manager on the private bus.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> shownItems;

public slots:
    // Qt exports the slot under its own name and parameter types, so both have to match the call
    // the revealer sends: a string list, then a string.
    void ShowItems(const QStringList& uris, const QString& startupId) {
        Q_UNUSED(startupId);
        shownItems << uris;
    }
};

TEST(FileManagerRevealer, AsksTheFileManagerToShowTheFileSelected) {
    PrivateBus bus;
    QDBusConnection serviceSide = bus.connect();
    ASSERT_TRUE(serviceSide.isConnected());
    FakeFileManager fileManager;
    ASSERT_TRUE(serviceSide.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                           QDBusConnection::ExportAllSlots));
    // The name is claimed after the object is registered, so that a caller who finds the service
    // also finds the object.
    ASSERT_TRUE(serviceSide.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    QList<QUrl> openedFolders;
    // The revealer gets a connection of its own, so the call travels over the bus as it would
    // between two programs.
    FileManagerRevealer revealer(bus.connect(), [&](const QUrl& folder) { openedFolders << folder; });
    const QString report = TestSupport::currentHome().home() + QStringLiteral("/Desktop/Quillet Report.html");
    revealer.reveal(report);

    // Waiting runs the event loop, which also delivers the call to the fake in this same thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fileManager.shownItems.isEmpty(); }));
    EXPECT_EQ(fileManager.shownItems,
              (QList<QStringList>{{QUrl::fromLocalFile(report).toString(QUrl::FullyEncoded)}}));
    EXPECT_TRUE(
        fileManager.shownItems.first().first().endsWith(QStringLiteral("/Desktop/Quillet%20Report.html")));
    EXPECT_TRUE(openedFolders.isEmpty());
}

TEST(FileManagerRevealer, OpensTheFolderWhenNoFileManagerAnswers) {
    PrivateBus bus;
    QList<QUrl> openedFolders;
    FileManagerRevealer revealer(bus.connect(), [&](const QUrl& folder) { openedFolders << folder; });
    const QString desktop = TestSupport::currentHome().home() + QStringLiteral("/Desktop");
    revealer.reveal(desktop + QStringLiteral("/report.html"));

    // Nobody owns the name on this bus, so the call ends in an error and the opener runs from the
    // callback.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !openedFolders.isEmpty(); }));
    EXPECT_EQ(openedFolders, QList<QUrl>{QUrl::fromLocalFile(desktop)});
}

TEST(FileManagerRevealer, OpensTheFolderAtOnceWithoutABus) {
    QList<QUrl> openedFolders;
    // A connection made from a name that was never connected reports itself as not connected.
    FileManagerRevealer revealer(QDBusConnection(QStringLiteral("never-connected")),
                                 [&](const QUrl& folder) { openedFolders << folder; });
    revealer.reveal(QStringLiteral("/tmp/somewhere/report.html"));

    // No waiting here: without a bus the opener runs inside reveal itself.
    EXPECT_EQ(openedFolders, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/somewhere"))});
}

#include "FileManagerRevealerTests.moc"
