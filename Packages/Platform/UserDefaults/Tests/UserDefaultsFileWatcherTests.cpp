/*
 * Checks that a change made to the file by another writer reaches a running UserDefaults as
 * valueChanged for the keys that differ, and that the store's own writes do not come back as news.
 * The fixture writes the file before it builds the store and the watcher, and collects the
 * notified keys in m_notified. A test changes the file, calls deliverPending() so that the watcher
 * can act, and then compares keys and values.
 */
#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "Platform/Files/AtomicFile.h"
#include "Platform/PropertyList/PropertyList.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Platform/UserDefaults/UserDefaultsFileWatcher.h"
#include "TestSupport/TemporaryHome.h"

using Platform::UserDefaults;
using Platform::UserDefaultsFileWatcher;

namespace {

// Dereferences the result unchecked, so the values passed in must be ones XML can hold.
QByteArray xmlOf(const QVariantMap& values) {
    return *Platform::PropertyList::serialize(values, Platform::PropertyList::Format::Xml);
}

class UserDefaultsFileWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // writeAtomically() returns an error when it fails, so an empty result means success.
        ASSERT_FALSE(Platform::Files::writeAtomically(m_path, xmlOf(m_initial), 0600).has_value());
        m_defaults = std::make_shared<UserDefaults>(m_path);
        m_watcher = std::make_unique<UserDefaultsFileWatcher>(m_defaults);
        // Connected in SetUp, so this recorder runs ahead of observers that a test connects later.
        QObject::connect(m_defaults.get(), &UserDefaults::valueChanged,
                         [this](const QString& key) { m_notified.append(key); });
    }

    // The kernel queues the events while the writing call runs: one pass of the event loop reads them.
    void deliverPending() {
        // The event loop goes first; the clock then runs whatever that pass queued on it until
        // nothing is left.
        QCoreApplication::processEvents();
        m_clock->runUntilIdle();
    }

    // Declared first and therefore destroyed last, so the clock outlives the watcher and the
    // store.
    Concurrency::TestClockScope m_clock;
    const QString m_path =
        TestSupport::currentHome().configHome() + QStringLiteral("/co.ferrowin.Quillet.plist");
    const QVariantMap m_initial{{QStringLiteral("same"), qint64(1)},
                                {QStringLiteral("changed"), QStringLiteral("before")},
                                {QStringLiteral("removed"), true}};
    std::shared_ptr<UserDefaults> m_defaults;
    std::unique_ptr<UserDefaultsFileWatcher> m_watcher;
    QStringList m_notified;
};

} // namespace

TEST_F(UserDefaultsFileWatcherTest, AnotherWriterNotifiesOnlyTheKeysItChanged) {
    QVariantMap edited = m_initial;
    edited.insert(QStringLiteral("changed"), QStringLiteral("after"));
    edited.remove(QStringLiteral("removed"));
    edited.insert(QStringLiteral("added"), 2.5);
    // The two ways differ for a watcher: a rename puts a new inode at the path, while an edit in
    // place keeps the inode and passes through an empty file.
    const struct {
        const char* name;
        std::function<void(const QByteArray&)> write;
    } writers[] = {
        {"replaced by rename",
         [&](const QByteArray& bytes) {
             ASSERT_FALSE(Platform::Files::writeAtomically(m_path, bytes, 0600).has_value());
         }},
        {"edited in place",
         [&](const QByteArray& bytes) {
             // The file is closed when the lambda returns, before events are delivered, so the
             // store reads the full content and not the truncated state.
             QFile file(m_path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             ASSERT_EQ(file.write(bytes), bytes.size());
         }},
    };
    for (const auto& writer : writers) {
        // Brings file and store back to the initial values for the second writer. The
        // notifications this causes are delivered and then cleared, so they do not count as the
        // writer's.
        ASSERT_FALSE(Platform::Files::writeAtomically(m_path, xmlOf(m_initial), 0600).has_value());
        m_defaults->reloadFile();
        deliverPending();
        m_notified.clear();

        writer.write(xmlOf(edited));
        deliverPending();
        // Sorted so that the order of notification does not matter. "same" is in both versions
        // with an equal value and must not appear.
        m_notified.sort();
        EXPECT_EQ(m_notified, (QStringList{QStringLiteral("added"), QStringLiteral("changed"),
                                           QStringLiteral("removed")}))
            << writer.name;
        EXPECT_EQ(m_defaults->stringForKey(QStringLiteral("changed")), QStringLiteral("after"))
            << writer.name;
        EXPECT_FALSE(m_defaults->objectForKey(QStringLiteral("removed")).has_value()) << writer.name;
        EXPECT_EQ(m_defaults->doubleForKey(QStringLiteral("added")), 2.5) << writer.name;
    }
}

// The probe copies two keys from the source file: "same" with its old value 1, and "changed", now
// false instead of "before". It deletes nothing, so "removed" stays and one notification remains.
TEST_F(UserDefaultsFileWatcherTest, ASecondProgramOfOursIsSeen) {
    const QString source = TestSupport::currentHome().path() + QStringLiteral("/source.plist");
    ASSERT_FALSE(
        Platform::Files::writeAtomically(
            source, xmlOf({{QStringLiteral("same"), qint64(1)}, {QStringLiteral("changed"), false}}), 0600)
            .has_value());
    QProcess probe;
    probe.start(QStringLiteral(USER_DEFAULTS_PROBE), {source, m_path});
    ASSERT_TRUE(probe.waitForFinished(30000));
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();

    deliverPending();
    EXPECT_EQ(m_notified, QStringList{QStringLiteral("changed")});
    EXPECT_EQ(m_defaults->objectForKey(QStringLiteral("changed")), QVariant(false));
}

// An echo here could turn into a loop, since an observer that answers each change would be called
// again by its own answer.
TEST_F(UserDefaultsFileWatcherTest, OwnWritesAndAnswersToNotificationsDoNotEchoBack) {
    // Each change of "changed" is answered by a write of another key, as observers of settings do.
    QObject::connect(m_defaults.get(), &UserDefaults::valueChanged, [this](const QString& key) {
        if (key == QStringLiteral("changed")) {
            m_defaults->set(m_defaults->stringForKey(key).value_or(QString()), QStringLiteral("answer"));
        }
    });
    ASSERT_TRUE(m_defaults->set(QStringLiteral("own"), QStringLiteral("changed")));
    ASSERT_TRUE(m_defaults->removeObjectForKey(QStringLiteral("removed")));
    deliverPending();
    // A second pass gives a late echo of any of the three writes the chance to show.
    deliverPending();
    // "answer" follows "changed" directly because the observer writes it while the first set is
    // still notifying; the removal comes after both.
    EXPECT_EQ(m_notified,
              (QStringList{QStringLiteral("changed"), QStringLiteral("answer"), QStringLiteral("removed")}));
    EXPECT_EQ(m_defaults->stringForKey(QStringLiteral("answer")), QStringLiteral("own"));
}

// The store keeps its values in memory when the new content cannot be parsed, and notifies nobody
// because no value changed.
TEST_F(UserDefaultsFileWatcherTest, AnUnreadableReplacementKeepsTheValuesAndIsKeptAsideAtTheNextWrite) {
    Platform::UnifiedLog::LogCapture capture;
    ASSERT_FALSE(Platform::Files::writeAtomically(m_path, "<plist><dict><key>", 0600).has_value());
    deliverPending();
    EXPECT_TRUE(m_notified.isEmpty());
    EXPECT_EQ(m_defaults->stringForKey(QStringLiteral("changed")), QStringLiteral("before"));
    ASSERT_FALSE(capture.messages("UserDefaults").isEmpty());
    EXPECT_TRUE(capture.messages("UserDefaults")
                    .at(0)
                    .contains(QStringLiteral("after another program changed them")));

    // This write first moves the unreadable replacement to ".corrupt" and then stores every value
    // from memory.
    ASSERT_TRUE(m_defaults->set(qint64(3), QStringLiteral("same")));
    QFile corrupt(m_path + QStringLiteral(".corrupt"));
    ASSERT_TRUE(corrupt.open(QIODevice::ReadOnly));
    EXPECT_EQ(corrupt.readAll(), QByteArray("<plist><dict><key>"));
    // "changed" was not set again, so finding "before" in the file shows that the full set was
    // written.
    EXPECT_EQ(UserDefaults(m_path).stringForKey(QStringLiteral("changed")), QStringLiteral("before"));
}

// A missing file counts as one without keys, unlike an unreadable one, so each of the three
// initial keys is reported and dropped.
TEST_F(UserDefaultsFileWatcherTest, ADeletedFileRemovesEveryStoredKey) {
    ASSERT_TRUE(QFile::remove(m_path));
    deliverPending();
    m_notified.sort();
    EXPECT_EQ(m_notified,
              (QStringList{QStringLiteral("changed"), QStringLiteral("removed"), QStringLiteral("same")}));
    EXPECT_FALSE(m_defaults->objectForKey(QStringLiteral("same")).has_value());
}
