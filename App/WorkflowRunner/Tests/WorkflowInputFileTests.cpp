/*
 * A single test fills a temporary folder with every kind of entry the sweep must tell apart, runs
 * the sweep, and compares the listing with the names that should be left. The helpers turn the
 * folder and an input file's path into names that can be compared.
 */
#include <unistd.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "TestSupport/TemporaryHome.h"
#include "WorkflowRunner/WorkflowInputFile.h"

namespace {

QString folder() {
    return TestSupport::currentHome().path() + QStringLiteral("/tmp");
}

// Sorted by name, since the test compares it with a sorted list; hidden and system entries are
// included so that no leftover goes unseen.
QStringList entries() {
    return QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                    QDir::Name);
}

// The name of the directory that holds the file: ".../tmp/quillet-input-abc123/X.txt" gives
// "quillet-input-abc123".
QString folderOf(const WorkflowInputFile& file) {
    return QFileInfo(QFileInfo(file.path()).path()).fileName();
}

} // namespace

TEST(WorkflowInputFileSweep, RemovesOnlyTheUsersFoldersWhoseRunIsOver) {
    QDir().mkpath(folder());
    QString finished;
    {
        // A run whose tool ended after the application that started it: nobody holds the lock any more.
        auto written = WorkflowInputFile::write(folder(), QStringLiteral("done"));
        ASSERT_TRUE(std::holds_alternative<WorkflowInputFile>(written));
        // Taken before the object goes out of scope, whose destructor gives up the lock but leaves
        // the folder in place.
        finished = folderOf(std::get<WorkflowInputFile>(written));
    }
    auto written = WorkflowInputFile::write(folder(), QStringLiteral("still running"));
    ASSERT_TRUE(std::holds_alternative<WorkflowInputFile>(written));
    WorkflowInputFile& running = std::get<WorkflowInputFile>(written);

    QDir(folder()).mkdir(QStringLiteral("elsewhere"));
    // The link has the sweep's prefix and leads to a directory, yet both the link and its target
    // must stay.
    QFile::link(folder() + QStringLiteral("/elsewhere"), folder() + QStringLiteral("/quillet-input-link"));
    QDir(folder()).mkdir(QStringLiteral("unrelated"));
    QStringList kept{QStringLiteral("elsewhere"), folderOf(running), QStringLiteral("quillet-input-link"),
                     QStringLiteral("unrelated")};
    // Another user's folder, where this test may hand one over.
    const QString foreign = folder() + QStringLiteral("/quillet-input-foreign");
    QDir().mkdir(foreign);
    // Handing a folder over usually needs privileges. Where it fails, the folder would still be
    // the user's own and unlocked, so the sweep would take it and count 2; it is deleted instead.
    if (::chown(QFile::encodeName(foreign).constData(), 65534, 65534) == 0) {
        kept << QStringLiteral("quillet-input-foreign");
    } else {
        QDir().rmdir(foreign);
    }
    kept.sort();
    ASSERT_TRUE(entries().contains(finished));

    EXPECT_EQ(WorkflowInputFile::removeFinished(folder()), 1);
    EXPECT_EQ(entries(), kept);
    EXPECT_TRUE(QFileInfo::exists(running.path()));

    running.remove();
    kept.removeOne(folderOf(running));
    EXPECT_EQ(entries(), kept);
    EXPECT_EQ(WorkflowInputFile::removeFinished(folder()), 0);
}
