// The floating panel's tag list for a workflow with 10,000 tags, against the same list with 20 tags in the
// same run: the longest stall of the main thread (a 1 ms timer's largest gap) from showing the list until
// its rows are in, and from deleting one tag until the deletion is stored. Budget: 50 ms each.
//
// The tags are read from a tag table in SQLite, sorted, named and shown as the panel does it, offscreen
// unless QT_QPA_PLATFORM says otherwise.
// Usage: quillet_tag_list_benchmark [runs]   (default 5). Exits 1 over budget, 2 when a set-up fails.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include "Database/DatabaseQueue.h"
#include "DesktopUI/Testing/QmlHarness.h"
#include "Reducer/Store.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/EditorWorkflowClient.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/QuilletDBClient.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/WorkflowTaggingModel.h"
#include "bench/BenchmarkSupport.h"
#include "bench/StallMeter.h"

Q_IMPORT_QML_PLUGIN(ShortcutsEditorUI_FloatingWorkflowPanel_TaggingPlugin)

using namespace WorkflowTaggingFeature;

namespace {

const QString workflowID = QStringLiteral("5D2C1E8A-0000-4000-8000-00000000A11C");
constexpr int largeCount = 10000;
constexpr int referenceCount = 20;
constexpr qint64 stallBudgetMs = 50;
// After the work ends the timer runs on this long, so a late stall still counts.
constexpr int settleMs = 100;

[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "tag_list: %s\n", qPrintable(message));
    std::fflush(stderr);
    std::_Exit(2);
}

// A tag table holding `count` tags of the workflow: one in ten global, the others for fifty applications,
// every third in a submenu.
std::shared_ptr<DatabaseQueue> writeTags(const QString& path, int count) {
    auto queue = DatabaseQueue::open(path);
    queue->write([count](DatabaseConnection& db) {
        db.execute(
            QStringLiteral("CREATE TABLE workflow_tags (id INTEGER PRIMARY KEY, workflow_id TEXT NOT NULL, "
                           "workflow_pk INTEGER NOT NULL, target_bundle_id TEXT, submenu TEXT, "
                           "created_at DATETIME NOT NULL, updated_at DATETIME NOT NULL)"));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int index = 0; index < count; ++index) {
            const WorkflowTag tag{
                std::nullopt,
                workflowID,
                1,
                index % 10 == 0 ? std::nullopt
                                : std::optional(QStringLiteral("org.example.app%1").arg(index % 50)),
                index % 3 == 0 ? std::optional(QStringLiteral("Submenu %1").arg(index)) : std::nullopt,
                now,
                now};
            db.execute(QStringLiteral("INSERT INTO workflow_tags VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       tag.databaseValues());
        }
    });
    return queue;
}

// The panel's database client over that table.
QuilletDBClient clientOver(const std::shared_ptr<DatabaseQueue>& queue) {
    return {
        [](const QString&) {
            return std::optional(WorkflowInfo{1, QStringLiteral("Many Tags")});
        },
        [queue](const QString& id) {
            return [queue, id] {
                return queue->read([&](DatabaseConnection& db) {
                    return db.fetchAll<WorkflowTag>(
                        QStringLiteral("SELECT * FROM workflow_tags WHERE workflow_id = ?"), {id});
                });
            };
        },
        [](const QString&, const std::optional<QString>&, const std::optional<QString>&) { return false; },
        [](const WorkflowTag& tag) { return tag; },
        [queue](qint64 id) {
            return [queue, id] {
                queue->write([id](DatabaseConnection& db) {
                    db.execute(QStringLiteral("DELETE FROM workflow_tags WHERE id = ?"), {id});
                });
            };
        },
        [](qint64) {},
        [] { return false; },
    };
}

BenchmarkSupport::StallFigures measure(const std::shared_ptr<DatabaseQueue>& queue, int count) {
    Reducer::DependencyValues dependencies;
    dependencies.set<QuilletDBClientKey>(clientOver(queue));
    // The editor shows the workflow, so that the delete is carried out rather than withdrawn.
    dependencies.set<EditorWorkflowClientKey>(
        {[]() -> Concurrency::Task<std::optional<QString>> { co_return workflowID; }});
    auto store = std::make_shared<Reducer::Store<State, Action>>(State{}, &reduce, std::move(dependencies));
    WorkflowTaggingModel model(store);
    QmlHarness harness(QSize(300, 600));
    StallMeter meter;
    BenchmarkSupport::StallFigures figures;

    meter.start();
    if (!harness.load(QStringLiteral("ShortcutsEditorUI.FloatingWorkflowPanel.Tagging"),
                      QStringLiteral("WorkflowTaggingView"),
                      {{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)},
                       {QStringLiteral("workflowID"), workflowID}})) {
        fail(QStringLiteral("the view did not load: ") + harness.errors());
    }
    if (!BenchmarkSupport::runEventsUntil(
            [&] { return !model.isLoading() && model.tags()->count() == count; }, settleMs)) {
        fail(QStringLiteral("the tags were not shown"));
    }
    figures.showStallMs = meter.longestMs();
    if (harness.findAll(QStringLiteral("tagRow")).isEmpty()) {
        fail(QStringLiteral("no row was made"));
    }

    const WorkflowTag first = store->state().currentTags.front();
    meter.start();
    store->send(DeleteTag{first});
    if (!BenchmarkSupport::runEventsUntil(
            [&] { return !store->state().deletingTagID && model.tags()->count() == count - 1; }, settleMs)) {
        fail(QStringLiteral("the tag was not deleted"));
    }
    figures.actionStallMs = meter.longestMs();
    // Put back for the next run.
    queue->write([&first](DatabaseConnection& db) {
        db.execute(QStringLiteral("INSERT INTO workflow_tags VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   first.databaseValues());
    });
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QTemporaryDir root;
    if (!root.isValid() || !BenchmarkSupport::pointHomeInto(root.path())) {
        fail(QStringLiteral("no private home"));
    }
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    const auto large = writeTags(root.filePath(QStringLiteral("large.sqlite")), largeCount);
    const auto reference = writeTags(root.filePath(QStringLiteral("reference.sqlite")), referenceCount);
    const bool withinBudget = BenchmarkSupport::compareStalls(
        runs, {"showing the list", "deleting one tag", largeCount, referenceCount, "tags", stallBudgetMs},
        [&](int count) { return measure(count == largeCount ? large : reference, count); });
    return withinBudget ? 0 : 1;
}
