/*
 * Exercises bookmarks and scoped access against real folders under the test's temporary home. The
 * bookmark tests change the disk between create() and resolve() to reach the same, stale and
 * failed results. The access tests share one process-wide counter object, so their fixture
 * replaces it before and after each test.
 */
#include <unistd.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "Platform/Bookmarks/Bookmarks.h"
#include "Platform/Bookmarks/SecurityScopedAccess.h"
#include "TestSupport/TemporaryHome.h"

using namespace Platform;

namespace {

// mkpath also succeeds for a folder that already exists and makes missing parents, so nested names
// such as "Library/Shortcuts" work.
QString makeFolder(const QString& name) {
    const QString path = TestSupport::currentHome().path() + QLatin1Char('/') + name;
    EXPECT_TRUE(QDir().mkpath(path));
    return path;
}

} // namespace

TEST(Bookmarks, ResolvesToTheSameFolderWhileItIsThere) {
    const QString folder = makeFolder(QStringLiteral("Library/Shortcuts"));
    const auto created = Bookmarks::create(folder);
    ASSERT_TRUE(created.data.has_value()) << created.error.toStdString();

    const auto resolved = Bookmarks::resolve(*created.data);
    EXPECT_EQ(resolved.path, folder);
    EXPECT_FALSE(resolved.isStale);
    EXPECT_TRUE(resolved.error.isEmpty());
}

TEST(Bookmarks, AFolderReplacedByAnotherMakesTheBookmarkStale) {
    const QString folder = makeFolder(QStringLiteral("Shortcuts"));
    const QByteArray data = Bookmarks::create(folder).data.value();

    // The old folder stays on disk under another name, so the new one cannot reuse its inode.
    ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral("-old")));
    // Same path, different inode: the comparison in resolve() has to notice what the path alone
    // cannot show.
    makeFolder(QStringLiteral("Shortcuts"));

    const auto resolved = Bookmarks::resolve(data);
    // Staleness is not a failure, so the path is still given.
    EXPECT_EQ(resolved.path, folder);
    EXPECT_TRUE(resolved.isStale);
}

TEST(Bookmarks, NothingToBookmarkOrResolveIsAnError) {
    const QString missing = TestSupport::currentHome().path() + QStringLiteral("/absent");
    const auto created = Bookmarks::create(missing);
    EXPECT_FALSE(created.data.has_value());
    EXPECT_FALSE(created.error.isEmpty());

    const QString folder = makeFolder(QStringLiteral("gone"));
    const QByteArray data = Bookmarks::create(folder).data.value();
    ASSERT_TRUE(QDir(folder).removeRecursively());

    // The first input is a well-formed record whose folder is gone; the others fail on their
    // shape. Those naming "/" use a path that exists, so the refusal must come from the missing
    // inode, the inode given as a number, or the array in place of an object.
    const QByteArray inputs[] = {
        data,
        QByteArray(),
        QByteArray("not a bookmark"),
        QByteArray(R"({"path":"relative/path","device":"1","inode":"2"})"),
        QByteArray(R"({"path":"/","device":"1"})"),
        QByteArray(R"({"path":"/","device":"1","inode":2})"),
        QByteArray(R"(["/", "1", "2"])"),
    };
    for (const QByteArray& input : inputs) {
        const auto resolved = Bookmarks::resolve(input);
        EXPECT_FALSE(resolved.path.has_value()) << input.toStdString();
        EXPECT_FALSE(resolved.error.isEmpty()) << input.toStdString();
    }
}

class SecurityScopedAccessTest : public ::testing::Test {
protected:
    void SetUp() override { SecurityScopedAccess::resetSharedForTesting(); }
    void TearDown() override { SecurityScopedAccess::resetSharedForTesting(); }
};

TEST_F(SecurityScopedAccessTest, CountsStartsAndStopsPerFolder) {
    auto& access = SecurityScopedAccess::shared();
    const QString folder = makeFolder(QStringLiteral("Library/Shortcuts"));

    EXPECT_TRUE(access.start(folder));
    // The trailing slash is cleaned away before counting, so both starts land on one key and the
    // count is 2.
    EXPECT_TRUE(access.start(folder + QStringLiteral("/")));
    EXPECT_EQ(access.activeCount(folder), 2);
    access.stop(folder);
    EXPECT_EQ(access.activeCount(folder), 1);
    // "Library/Shortcuts/../Shortcuts" cleans to "Library/Shortcuts", so this stop takes the same
    // count from 1 to 0.
    access.stop(folder + QStringLiteral("/../Shortcuts"));
    EXPECT_EQ(access.activeCount(folder), 0);
    EXPECT_EQ(access.startCount(), 2);
    EXPECT_EQ(access.stopCount(), 2);

    SecurityScopedAccess::resetSharedForTesting();
    // Fetched anew because the reset puts another object in the slot; the access reference above
    // must not be used after it.
    EXPECT_EQ(SecurityScopedAccess::shared().startCount(), 0);
}

TEST_F(SecurityScopedAccessTest, AnUnreadableOrMissingItemDoesNotStart) {
    auto& access = SecurityScopedAccess::shared();
    EXPECT_FALSE(access.start(TestSupport::currentHome().path() + QStringLiteral("/absent")));
    EXPECT_FALSE(access.start(QString()));
    if (::geteuid() != 0) {
        // The superuser reads everything, so only an ordinary user sees the mode refuse access.
        const QString locked = makeFolder(QStringLiteral("locked"));
        // Write permission alone lacks both the read and the search bit that starting access to a
        // folder requires.
        QFile::setPermissions(locked, QFile::WriteOwner);
        EXPECT_FALSE(access.start(locked));
        // Restores the owner's full access so the folder can be listed and removed again.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // None of the refused starts may have been counted.
    EXPECT_EQ(access.startCount(), 0);
}
