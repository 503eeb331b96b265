// The legacy Tagger-action scan that follows every change of the Shortcuts folder: 5,000 workflows of 20
// real-world actions each (cycled from the collection of real workflows); every tenth also holds a Tagger
// action.
#include <QDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include "Database/DatabaseQueue.h"
#include "DatabaseSetup/ShortcutsDB/ShortcutsDB.h"
#include "TestSupport/ShortcutsActions.h"
#include "TestSupport/ShortcutsLibraryBuilder.h"
#include "bench/BenchmarkSupport.h"

namespace Actions = TestSupport::ShortcutsActions;

namespace {

constexpr int workflowCount = 5000;
constexpr int actionsPerWorkflow = 20;
// Must divide workflowCount evenly: 10 tags workflows 0, 10 … 4990, the 500 the benchmark expects.
// With 3 the loop would tag 1,667, while 5000 / 3 gives 1,666.
constexpr int taggedEvery = 10;

QString writeLibrary() {
    const std::vector<QVariantList> realActions = BenchmarkSupport::realActionLists();
    if (realActions.empty()) {
        throw std::runtime_error("the real workflows could not be read");
    }
    TestSupport::ShortcutsLibraryBuilder library;
    for (int workflow = 0; workflow < workflowCount; ++workflow) {
        QVariantList actions = BenchmarkSupport::cycledActions(realActions, workflow, actionsPerWorkflow);
        if (workflow % taggedEvery == 0) {
            // Replaces the action at index 10 instead of adding one, so a tagged workflow is no
            // longer than the others.
            actions[actionsPerWorkflow / 2] = Actions::appTaggerAction(
                QStringLiteral("Text Editor"), QStringLiteral("org.example.editor"), QStringLiteral("Tools"));
        }
        library.addWorkflow(QStringLiteral("Workflow %1").arg(workflow, 4, 10, QLatin1Char('0')), actions);
    }
    const QString path = QDir::homePath() + QStringLiteral("/scan/Shortcuts.sqlite");
    library.write(path);
    return path;
}

std::shared_ptr<DatabaseQueue> openLibrary() {
    // Built on the first call and shared by later ones, so the library is written once. If writing
    // or opening throws, the static stays unset and the next call tries again.
    static const std::shared_ptr<DatabaseQueue> queue = [] {
        DatabaseConfiguration configuration;
        configuration.readOnly = true;
        // The path goes into a URI, so characters such as ? or # in it must be percent-encoded;
        // slashes are kept.
        return DatabaseQueue::open(QStringLiteral("file:") +
                                       QString::fromLatin1(QUrl::toPercentEncoding(writeLibrary(), "/")) +
                                       QStringLiteral("?mode=ro"),
                                   configuration);
    }();
    return queue;
}

void BM_ScanForTaggerActions(benchmark::State& state) {
    std::shared_ptr<DatabaseQueue> queue;
    try {
        // Outside the timed loop, so building the library does not count. A failure is reported as
        // a skipped benchmark instead of ending the program.
        queue = openLibrary();
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    qsizetype found = 0;
    for (auto _ : state) {
        found = queue
                    ->read([](DatabaseConnection& db) {
                        QStringList skippedRows;
                        return ShortcutsDB::fetchTaggerWorkflowRecords(db, skippedRows);
                    })
                    .size();
        benchmark::DoNotOptimize(found);
    }
    // Checks the last iteration's count. The match is exact: more than 500 fails too.
    if (found != workflowCount / taggedEvery) {
        state.SkipWithError("the scan missed tagged workflows");
    }
    state.counters["workflows"] = workflowCount;
    state.counters["tagged"] = static_cast<double>(found);
}

} // namespace

BENCHMARK(BM_ScanForTaggerActions)->Unit(benchmark::kMillisecond);
