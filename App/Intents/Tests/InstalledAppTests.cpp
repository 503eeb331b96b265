/*
 * Tests how installed applications are gathered from desktop files, merged with the ones a
 * workspace reports as running, and handed out through a catalogue, a query and a provider. The
 * fixture tests write real desktop files below a temporary home and go through the shared
 * catalogue, so they cover the folder scan as well. The other catalogue and query tests pass their
 * own source functions to a catalogue, which leaves them independent of files and shared state.
 * Files have to be written before the first listing, because a catalogue keeps the result of its
 * one scan, while running applications may change at any time.
 */
#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "Intents/InstalledApp.h"
#include "Intents/InstalledAppCatalogue.h"
#include "Intents/InstalledAppQuery.h"
#include "Intents/InstalledAppsProvider.h"
#include "Platform/Workspace/FakeWorkspace.h"
#include "TestSupport/TemporaryHome.h"

using Platform::ActivationPolicy;
using Platform::FakeWorkspace;
using Platform::Workspace;

namespace {

// The group header is put in front of the body, so callers pass only the key lines. A failed
// ASSERT_TRUE returns from this helper alone: the failure is recorded, but the calling test
// carries on.
void writeDesktopFile(const QString& folder, const QString& fileName, const QString& body) {
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((QStringLiteral("[Desktop Entry]\n") + body).toUtf8());
}

QString userApplications() {
    return TestSupport::currentHome().dataHome() + QStringLiteral("/applications");
}

QString systemApplications() {
    return TestSupport::currentHome().path() + QStringLiteral("/system-data/applications");
}

// Keeps the order of the listing, so comparing ids checks the sorting too.
QStringList ids(const QList<InstalledApp>& apps) {
    QStringList result;
    for (const InstalledApp& app : apps) {
        result.append(app.id());
    }
    return result;
}

// Puts a fresh fake workspace and a fresh catalogue in the shared slots for each test. Without the
// new catalogue, a scan kept from an earlier test would hide the files the next one writes.
class InstalledAppCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        Workspace::setShared(m_workspace);
        InstalledAppCatalogue::setShared(std::make_shared<InstalledAppCatalogue>());
    }
    void TearDown() override {
        // Clears both shared slots so that nothing of this test is left for the next; the
        // catalogue goes before the workspace, the reverse of SetUp.
        InstalledAppCatalogue::setShared(nullptr);
        Workspace::setShared(nullptr);
    }

    std::shared_ptr<FakeWorkspace> m_workspace = std::make_shared<FakeWorkspace>();
};

} // namespace

TEST(InstalledApp, LowerCasesTheIdAndTrimsTheName) {
    const InstalledApp app(QStringLiteral("org.Example.Editor"), QStringLiteral(" \n Text Editor\t\n"));
    EXPECT_EQ(app.id(), QStringLiteral("org.example.editor"));
    EXPECT_EQ(app.name(), QStringLiteral("Text Editor"));
    EXPECT_EQ(app.lowercasedName(), QStringLiteral("text editor"));
    // Ids are lowered on construction, so two spellings of one id compare equal.
    EXPECT_EQ(app, InstalledApp(QStringLiteral("ORG.EXAMPLE.EDITOR"), QStringLiteral("Text Editor")));
    // The name counts in the comparison with its case: "Text editor" differs from "Text Editor"
    // although both have the same lower-cased name.
    EXPECT_FALSE(app == InstalledApp(QStringLiteral("org.example.editor"), QStringLiteral("Text editor")));
}

TEST_F(InstalledAppCatalogueTest, ListsTheShownApplicationEntriesOncePerId) {
    const QString application = QStringLiteral("Type=Application\nExec=true\n");
    // The same id in the user and the system folder must give one entry. The padded name is
    // trimmed to "Editor", so the expected result is the same whichever file is used.
    writeDesktopFile(userApplications(), QStringLiteral("org.Example.Editor.desktop"),
                     application + QStringLiteral("Name=  Editor \n"));
    writeDesktopFile(systemApplications(), QStringLiteral("org.Example.Editor.desktop"),
                     application + QStringLiteral("Name=Editor\n"));
    // The next three files must stay out of the listing: one has NoDisplay, one has Hidden, and
    // one is a Link instead of an Application.
    writeDesktopFile(systemApplications(), QStringLiteral("org.example.Helper.desktop"),
                     application + QStringLiteral("Name=Helper\nNoDisplay=true\n"));
    writeDesktopFile(systemApplications(), QStringLiteral("org.example.Removed.desktop"),
                     application + QStringLiteral("Name=Removed\nHidden=true\n"));
    writeDesktopFile(systemApplications(), QStringLiteral("example-site.desktop"),
                     QStringLiteral("Type=Link\nName=Site\nURL=https://example.org\n"));
    // A subfolder becomes part of the id, joined by a hyphen: games/Chess.desktop gives
    // "games-Chess", lower-cased to "games-chess".
    writeDesktopFile(systemApplications() + QStringLiteral("/games"), QStringLiteral("Chess.desktop"),
                     application + QStringLiteral("Name=chess\n"));

    const QList<InstalledApp> apps = InstalledApp::installedApps();
    EXPECT_EQ(apps, (QList<InstalledApp>{
                        InstalledApp(QStringLiteral("games-chess"), QStringLiteral("chess")),
                        InstalledApp(QStringLiteral("org.example.editor"), QStringLiteral("Editor"))}));

    // The lookup ignores the case of the id it is given, and it finds nothing for entries that the
    // listing leaves out.
    const auto found = InstalledApp::installedApp(QStringLiteral("ORG.EXAMPLE.EDITOR"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name(), QStringLiteral("Editor"));
    EXPECT_FALSE(InstalledApp::installedApp(QStringLiteral("org.example.helper")));
    EXPECT_FALSE(InstalledApp::installedApp(QStringLiteral("org.example.removed")));
}

// The expected order separates code point order from close alternatives. Left decomposed, "e" plus
// U+0301 would sort before "zebra", but composed and lower-cased it is U+00E9, after "z". By
// UTF-16 units the emoji would start with 0xD83D and precede U+FF41; by code points U+1F600 comes
// last.
TEST_F(InstalledAppCatalogueTest, SortsByTheCodePointsOfComposedLowerCasedNames) {
    const QList<InstalledApp> scanned = {
        InstalledApp(QStringLiteral("e.zebra"), QStringLiteral("Zebra")),
        InstalledApp(QStringLiteral("e.emile"),
                     QStringLiteral("E\u0301mile")), // decomposed: composes to U+00C9
        InstalledApp(QStringLiteral("e.apple"), QStringLiteral("apple")),
        InstalledApp(QStringLiteral("e.banana"), QStringLiteral("Banana")),
        InstalledApp(QStringLiteral("e.emoji"), QStringLiteral("\U0001F600 Smile")), // beyond U+FFFF
        InstalledApp(QStringLiteral("e.private"), QStringLiteral("\uFF41 wide a")),
    };
    InstalledAppCatalogue catalogue([scanned] { return scanned; }, [] { return QList<InstalledApp>(); });
    EXPECT_EQ(
        ids(catalogue.installedApps()),
        (QStringList{QStringLiteral("e.apple"), QStringLiteral("e.banana"), QStringLiteral("e.zebra"),
                     QStringLiteral("e.emile"), QStringLiteral("e.private"), QStringLiteral("e.emoji")}));
}

TEST_F(InstalledAppCatalogueTest, RunningApplicationsAreListedWhileTheyRun) {
    writeDesktopFile(userApplications(), QStringLiteral("org.example.Editor.desktop"),
                     QStringLiteral("Type=Application\nExec=true\nName=Editor\n"));
    // This one has no desktop file, so it can be listed only because it is running.
    const auto portable =
        FakeWorkspace::application(QStringLiteral("Portable.Tool"), QStringLiteral("Portable Tool"));
    const auto agent = FakeWorkspace::application(QStringLiteral("org.example.Agent"),
                                                  QStringLiteral("Agent"), ActivationPolicy::Accessory);
    // Running under another name than its desktop file: the name that sorts first wins.
    const auto editor =
        FakeWorkspace::application(QStringLiteral("org.example.Editor"), QStringLiteral("A Editor"));
    // An application without a localized name is left out of the listing, as is the accessory one
    // above.
    auto nameless = FakeWorkspace::application(QStringLiteral("org.example.Nameless"), QString());
    nameless.localizedName.reset();

    m_workspace->launch(portable);
    m_workspace->launch(agent);
    m_workspace->launch(nameless);
    EXPECT_EQ(ids(InstalledApp::installedApps()),
              (QStringList{QStringLiteral("org.example.editor"), QStringLiteral("portable.tool")}));
    m_workspace->launch(editor);
    // "a editor" sorts before "editor", so the running name replaces the scanned one while the id
    // stays a single entry.
    EXPECT_EQ(InstalledApp::installedApp(QStringLiteral("org.example.editor"))->name(),
              QStringLiteral("A Editor"));

    // Once both have ended, the portable tool disappears and the editor falls back to the name in
    // its desktop file. Running applications are therefore not stored with the scan.
    m_workspace->terminate(portable);
    m_workspace->terminate(editor);
    EXPECT_FALSE(InstalledApp::installedApp(QStringLiteral("portable.tool")));
    EXPECT_EQ(InstalledApp::installedApp(QStringLiteral("org.example.editor"))->name(),
              QStringLiteral("Editor"));
}

TEST_F(InstalledAppCatalogueTest, ScansTheFoldersOncePerProcess) {
    writeDesktopFile(userApplications(), QStringLiteral("first.desktop"),
                     QStringLiteral("Type=Application\nExec=true\nName=First\n"));
    EXPECT_EQ(ids(InstalledApp::installedApps()), QStringList{QStringLiteral("first")});
    // Written after the first listing, so the kept scan does not contain it.
    writeDesktopFile(userApplications(), QStringLiteral("second.desktop"),
                     QStringLiteral("Type=Application\nExec=true\nName=Second\n"));
    EXPECT_EQ(ids(InstalledApp::installedApps()), QStringList{QStringLiteral("first")});
}

TEST(InstalledAppCatalogue, ConcurrentFirstCallersShareOneScan) {
    constexpr int callers = 8;
    std::atomic<int> scans = 0;
    std::atomic<int> waiting = 0;
    // The scan holds on until every caller has asked, so they all arrive while it runs.
    InstalledAppCatalogue catalogue(
        [&] {
            ++scans;
            // Each caller raises the count before it asks, including the one that ends up running
            // this scan. Counting after the call instead would leave the loop waiting forever.
            while (waiting.load() < callers) {
                std::this_thread::yield();
            }
            return QList<InstalledApp>{
                InstalledApp(QStringLiteral("org.example.editor"), QStringLiteral("Editor"))};
        },
        [] { return QList<InstalledApp>(); });

    // Lets no thread go on until all eight have been started, so that their first calls fall close
    // together.
    std::barrier start(callers);
    // Sized in advance so that each thread writes only its own element and needs no lock.
    std::vector<QList<InstalledApp>> results(callers);
    std::vector<std::thread> threads;
    for (int i = 0; i < callers; ++i) {
        // The index is copied because the loop goes on changing it; the rest is captured by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            ++waiting;
            results[i] = catalogue.installedApps();
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // One scan must serve all eight callers, and each has to receive its full result, not an empty
    // list.
    EXPECT_EQ(scans.load(), 1);
    for (const auto& result : results) {
        EXPECT_EQ(ids(result), QStringList{QStringLiteral("org.example.editor")});
    }
}

TEST(InstalledAppQuery, GivesTheWholeListingForAnyIdentifiersAndNothingForASearch) {
    const auto catalogue = std::make_shared<InstalledAppCatalogue>(
        [] {
            return QList<InstalledApp>{
                InstalledApp(QStringLiteral("org.example.viewer"), QStringLiteral("Viewer")),
                InstalledApp(QStringLiteral("org.example.editor"), QStringLiteral("Editor"))};
        },
        [] { return QList<InstalledApp>(); });
    // The source gives the viewer first, so this order also shows that the catalogue sorts.
    const QStringList listing{QStringLiteral("org.example.editor"), QStringLiteral("org.example.viewer")};
    const InstalledAppQuery query(catalogue);
    // The identifiers do not filter: an installed id, no id and an unknown id all give the
    // complete listing.
    for (const QStringList& asked : {QStringList{QStringLiteral("org.example.viewer")}, QStringList(),
                                     QStringList{QStringLiteral("not.installed")}}) {
        EXPECT_EQ(ids(query.entitiesFor(asked)), listing) << asked.join(QLatin1Char(',')).toStdString();
    }
    // Even the exact name "Editor" gives no match, and neither does a null string.
    for (const QString& text : {QStringLiteral("Editor"), QStringLiteral("edit"), QString()}) {
        EXPECT_TRUE(query.entitiesMatching(text).isEmpty()) << text.toStdString();
    }
    EXPECT_EQ(ids(InstalledAppsProvider(catalogue).results()), listing);
}

// Neither object is given a catalogue here, so both must find the one SetUp has shared. One
// application comes from a desktop file and the other from the workspace, so the listing is
// complete only if both sources are read.
TEST_F(InstalledAppCatalogueTest, TheQueryAndTheProviderReadTheSharedCatalogueByDefault) {
    writeDesktopFile(userApplications(), QStringLiteral("org.example.editor.desktop"),
                     QStringLiteral("Type=Application\nExec=true\nName=Editor\n"));
    m_workspace->setRunningApplications(
        {FakeWorkspace::application(QStringLiteral("org.example.Viewer"), QStringLiteral("Viewer"))});
    const QStringList listing{QStringLiteral("org.example.editor"), QStringLiteral("org.example.viewer")};
    EXPECT_EQ(ids(InstalledAppQuery().entitiesFor({})), listing);
    EXPECT_EQ(ids(InstalledAppsProvider().results()), listing);
}
