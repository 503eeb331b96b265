// Building the menu-bar menu as every showing does: both tag queries joined with the Shortcuts library,
// then the sections. 5,000 workflows carry 10,000 tags; the frontmost application has 20, 200 or 1,000
// of them, and 200 are global.
#include <algorithm>
#include <stdexcept>
#include <variant>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>

#include <benchmark/benchmark.h>

#include "ApplicationMonitoring/WorkspaceNotificationManager.h"
#include "Database/DatabaseQueue.h"
#include "DatabaseSetup/QuilletDB/QuilletDB.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "Platform/Workspace/FakeWorkspace.h"
#include "TestSupport/ShortcutsLibraryBuilder.h"
#include "UI/MenuBar/MenuBarMenu.h"
#include "bench/BenchmarkSupport.h"

namespace {

constexpr int workflowCount = 5000;

struct TaggedApp {
    const char* bundleID;
    int tags;
};

// The three frontmost applications the benchmark shows the menu for, then the global tags, then 39
// applications of 220 tags each: 10,000 tags, every workflow tagged twice.
constexpr TaggedApp frontmostApps[] = {
    {"org.example.light", 20}, {"org.example.editor", 200}, {"org.example.heavy", 1000}};
constexpr int globalTags = 200;
constexpr int otherApps = 39;
// The sum is 20 + 200 + 1,000 + 200 + 39 × 220 = 10,000. insertTags throws when a changed count
// breaks it.
constexpr int tagsPerOtherApp = 220;

// Sixteen words, the number title() wraps at; the two must change together.
const char* const words[] = {"Resize",    "Convert", "Share",  "Copy",   "Rename", "Compress",
                             "Translate", "Upload",  "Résumé", "Export", "Clean",  "Append",
                             "Archive",   "Sort",    "Open",   "Log"};
// Eight names, matched by the % 8 in insertTags.
const char* const submenus[] = {"Images", "Text", "Files", "Dev", "Web", "Music", "Mail", "Tools"};

// Index 17 gives "Convert Convert 0017". The words repeat after 256 titles, so the number is what
// keeps each title distinct, and insertTags looks up workflow IDs by title.
QString title(int index) {
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromUtf8(words[index % 16]), QString::fromUtf8(words[(index / 16) % 16]))
        .arg(index, 4, 10, QLatin1Char('0'));
}

// Adds the workflows in index order, which insertTags relies on when it takes index + 1 as a
// workflow's key.
void writeLibrary() {
    TestSupport::ShortcutsLibraryBuilder library;
    for (int index = 0; index < workflowCount; ++index) {
        library.addWorkflow(title(index), {});
    }
    library.write(TestSupport::ShortcutsLibraryBuilder::libraryPath(QDir::homePath()));
}

void grantFolderAccess() {
    QString error;
    if (!BenchmarkSupport::grantShortcutsFolder(error)) {
        throw std::runtime_error(error.toStdString());
    }
    // The grant is published in a following main-thread turn.
    const QDeadlineTimer deadline(10000);
    // Events are processed here rather than slept through, since the grant is published on this
    // very thread and would otherwise not arrive before the deadline.
    while (!ShortcutsFolderAccess::shared().isGranted() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (!ShortcutsFolderAccess::shared().isGranted()) {
        throw std::runtime_error("folder access was not granted");
    }
}

// A target without a bundle ID stands for the global tags and is stored as NULL.
void insertTags() {
    std::vector<std::pair<std::optional<QString>, int>> targets;
    for (const TaggedApp& app : frontmostApps) {
        targets.emplace_back(QString::fromLatin1(app.bundleID), app.tags);
    }
    targets.emplace_back(std::nullopt, globalTags);
    for (int app = 0; app < otherApps; ++app) {
        targets.emplace_back(QStringLiteral("org.example.app%1").arg(app), tagsPerOtherApp);
    }
    const auto queue = QuilletDB::shared().dbQueue();
    if (!queue) {
        throw std::runtime_error("the tag database could not be opened");
    }
    queue->write([&](DatabaseConnection& db) {
        // The counter runs on across the targets, so tag 5000 returns to workflow 0 and each
        // workflow gets two tags. No target has more than 1,000 tags, so none tags the same
        // workflow twice.
        int tag = 0;
        for (const auto& [target, count] : targets) {
            for (int index = 0; index < count; ++index, ++tag) {
                const int workflow = tag % workflowCount;
                // Every fourth tag gets a submenu, and these take the names in turn: tag 0 goes
                // under "Images", tag 4 under "Text", tag 32 under "Images" again, while tags 1 to
                // 3 have none.
                const DatabaseValue submenu = tag % 4 == 0
                                                  ? DatabaseValue(QString::fromUtf8(submenus[(tag / 4) % 8]))
                                                  : DatabaseValue();
                db.execute(
                    QStringLiteral("INSERT INTO workflow_tags (workflow_id, workflow_pk, target_bundle_id, "
                                   "submenu) VALUES (?, ?, ?, ?)"),
                    {TestSupport::ShortcutsLibraryBuilder::workflowIDForTitle(title(workflow)),
                     qint64(workflow + 1), target ? DatabaseValue(*target) : DatabaseValue(), submenu});
            }
        }
        if (tag != 10000) {
            throw std::logic_error("the data set must hold 10,000 tags");
        }
    });
}

// The order matters: the library must exist before access is granted, and the tags come last, once
// the grant is published.
void prepareOnce() {
    // A static is initialised once, however often the benchmark function is entered. If a step
    // throws, it stays uninitialised and the next entry runs all the steps again.
    static const bool prepared = [] {
        writeLibrary();
        grantFolderAccess();
        insertTags();
        return true;
    }();
    (void)prepared;
}

// A failed preparation is reported as a skipped benchmark instead of letting the exception end the
// whole program.
void BM_BuildMenuModel(benchmark::State& state) {
    try {
        prepareOnce();
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    // The benchmark's argument is an index into frontmostApps, not a number of tags.
    const TaggedApp& frontmost = frontmostApps[state.range(0)];
    auto workspace = std::make_shared<Platform::FakeWorkspace>();
    workspace->setFrontmostApplication(Platform::FakeWorkspace::application(
        QString::fromLatin1(frontmost.bundleID), QStringLiteral("Front")));
    // The fake workspace must name its frontmost application and be installed as shared before the
    // provider runs, so the menu is built for the chosen application.
    WorkspaceNotificationManager::setShared(std::make_shared<WorkspaceNotificationManager>(workspace));
    const auto provider = MenuBarMenu::liveProvider({});

    long sections = 0;
    for (auto _ : state) {
        const Platform::MenuModel menu = provider();
        // Counts top-level items only. This runs inside the timed loop, and the value of the last
        // pass is the one checked afterwards.
        sections = std::count_if(menu.cbegin(), menu.cend(), [](const Platform::MenuItem& item) {
            return std::holds_alternative<Platform::MenuSection>(item.content);
        });
        // Keeps the compiler from dropping the menu as an unused result.
        benchmark::DoNotOptimize(menu.data());
    }
    // Cleared before the check below, so the fake does not outlive this run even when the check
    // fails.
    WorkspaceNotificationManager::setShared(nullptr);
    // Separators and the command section may change; the two workflow sections must be there.
    if (sections != 2) {
        state.SkipWithError("the menu does not hold both workflow sections");
    }
    state.counters["frontmostTags"] = frontmost.tags;
    state.counters["globalTags"] = globalTags;
}

} // namespace

// Runs the indexes 0, 1 and 2, that is 20, 200 and 1,000 tags for the frontmost application.
BENCHMARK(BM_BuildMenuModel)->ArgName("frontmost")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
