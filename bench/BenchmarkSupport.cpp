/*
 * Gives benchmarks a home of their own, libraries made of real action lists, and a way to measure
 * and judge stalls. pointHomeInto() must come first, as the set-up functions find the home through
 * QDir::homePath() and would otherwise write into the user's. Libraries are built from
 * realActionLists() through cycledActions(), which repeats those lists to the size wanted.
 * compareStalls() collects figures from a caller's measurement and reduces them with median(),
 * both for the printed report and for its answer.
 */
#include "BenchmarkSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include "Platform/Bookmarks/Bookmarks.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "TestSupport/RealWorkflows.h"
#include "TestSupport/ShortcutsActions.h"
#include "TestSupport/ShortcutsLibraryBuilder.h"

namespace BenchmarkSupport {

// Changes the environment of the whole process, so call it before other threads start or anything
// has looked up these folders. After a failure, the variables already handled keep their new
// values.
bool pointHomeInto(const QString& root) {
    const struct {
        const char* variable;
        const char* folder;
    } folders[] = {{"HOME", "home"},
                   {"XDG_CONFIG_HOME", "config"},
                   {"XDG_DATA_HOME", "data"},
                   {"XDG_STATE_HOME", "state"},
                   {"XDG_CACHE_HOME", "cache"},
                   {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto& entry : folders) {
        const QString path = root + QLatin1Char('/') + QString::fromLatin1(entry.folder);
        // The permissions are set explicitly because those mkpath() gives depend on the process's
        // umask.
        if (!QDir().mkpath(path) ||
            !QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner)) {
            return false;
        }
        setenv(entry.variable, QFile::encodeName(path).constData(), 1);
    }
    return true;
}

// Exceptions from writing the library become a false with a text. If the grant fails afterwards,
// the library stays written.
bool setUpFinishedHome(const TestSupport::ShortcutsLibraryBuilder& library, QString& error) {
    const QString home = QDir::homePath();
    try {
        library.write(TestSupport::ShortcutsLibraryBuilder::libraryPath(home));
    } catch (const std::exception& failure) {
        error = QStringLiteral("no library in %1: %2").arg(home, QString::fromUtf8(failure.what()));
        return false;
    }
    return grantShortcutsFolder(error);
}

bool grantShortcutsFolder(QString& error) {
    const auto bookmark =
        Platform::Bookmarks::create(TestSupport::ShortcutsLibraryBuilder::shortcutsFolder(QDir::homePath()));
    if (!bookmark.data) {
        error = QStringLiteral("no bookmark of the Shortcuts folder: ") + bookmark.error;
        return false;
    }
    const QString key = QStringLiteral("folderBookmark");
    // Base64 is plain ASCII, so the bookmark's bytes survive as a string and can be compared
    // exactly when read back.
    const QString stored = QString::fromLatin1(bookmark.data->toBase64());
    Platform::UserDefaults::standard()->set(stored, key);
    // Read back from the file, as the application will.
    if (Platform::UserDefaults(Platform::UserDefaults::standardFilePath()).stringForKey(key) != stored) {
        error = QStringLiteral("the grant was not stored in ") + Platform::UserDefaults::standardFilePath();
        return false;
    }
    return true;
}

// Sorts its own copy, so the caller's order is kept. For 4, 1, 3, 2 it takes index 2 of the sorted
// values, which is 3.
qint64 median(std::vector<qint64> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The condition is checked before the deadline, so one that already holds never times out. The
// deadline is looked at only between passes; a handler that blocks can overrun it.
bool runEventsUntil(const std::function<bool()>& done, int settleMs) {
    const QDeadlineTimer deadline(120000);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Lets work that follows the condition finish too; the condition is not asked again.
    const QDeadlineTimer settled(settleMs);
    while (!settled.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void reportStalls(const char* what, const std::vector<qint64>& large, int largeCount,
                  const std::vector<qint64>& reference, int referenceCount, const char* unit,
                  qint64 budgetMs) {
    const qint64 largeMs = median(large);
    const qint64 referenceMs = median(reference);
    // The ratio is large over reference, so 30 ms against 12 ms prints 2.5x. A reference median of
    // 0 prints 0.0x in place of a division by zero.
    std::printf(
        "%s: longest main-thread stall, median %lld ms with %d %s, %lld ms with %d (%.1fx; budget %lld "
        "ms)\n",
        what, static_cast<long long>(largeMs), largeCount, unit, static_cast<long long>(referenceMs),
        referenceCount, referenceMs > 0 ? double(largeMs) / double(referenceMs) : 0.0,
        static_cast<long long>(budgetMs));
}

// Needs at least one run, since median() cannot take an empty list. The reference figures are only
// reported and do not affect the answer. With an even number of runs the upper middle value
// counts: 40 and 60 ms miss a budget of 50.
bool compareStalls(int runs, const StallComparison& comparison,
                   const std::function<StallFigures(int count)>& measure) {
    std::vector<qint64> largeShow, largeAction, referenceShow, referenceAction;
    for (int run = 0; run < runs; ++run) {
        const StallFigures small = measure(comparison.referenceCount);
        const StallFigures big = measure(comparison.largeCount);
        std::printf("run %d: %s %lld ms / %lld ms, %s %lld ms / %lld ms (%d / %d %s)\n", run + 1,
                    comparison.show, static_cast<long long>(big.showStallMs),
                    static_cast<long long>(small.showStallMs), comparison.action,
                    static_cast<long long>(big.actionStallMs), static_cast<long long>(small.actionStallMs),
                    comparison.largeCount, comparison.referenceCount, comparison.unit);
        // Shows each run as it ends even when the output is piped, and keeps it if a later run
        // ends the program.
        std::fflush(stdout);
        largeShow.push_back(big.showStallMs);
        largeAction.push_back(big.actionStallMs);
        referenceShow.push_back(small.showStallMs);
        referenceAction.push_back(small.actionStallMs);
    }
    reportStalls(comparison.show, largeShow, comparison.largeCount, referenceShow, comparison.referenceCount,
                 comparison.unit, comparison.budgetMs);
    reportStalls(comparison.action, largeAction, comparison.largeCount, referenceAction,
                 comparison.referenceCount, comparison.unit, comparison.budgetMs);
    return median(largeShow) <= comparison.budgetMs && median(largeAction) <= comparison.budgetMs;
}

std::vector<QVariantList> realActionLists() {
    std::vector<QVariantList> lists;
    for (const auto& entry : TestSupport::RealWorkflows::entries()) {
        QVariantList actions =
            TestSupport::ShortcutsActions::decode(TestSupport::RealWorkflows::actionData(entry));
        // cycledActions() takes an index modulo the list's size, so an empty list would make it
        // divide by zero.
        if (!actions.isEmpty()) {
            lists.push_back(std::move(actions));
        }
    }
    return lists;
}

// Needs a non-empty realActions and a workflow number from 0 up. With 3 lists, workflow 7 uses
// list 1; if that holds 8 actions, a count of 20 gives it twice in full and then its first 4.
QVariantList cycledActions(const std::vector<QVariantList>& realActions, int workflow, int count) {
    const QVariantList& source = realActions[static_cast<size_t>(workflow) % realActions.size()];
    QVariantList actions;
    for (int index = 0; index < count; ++index) {
        actions.append(source[index % source.size()]);
    }
    return actions;
}

void writeLegacyLibrary(const QString& path) {
    constexpr int actionsPerWorkflow = 20;
    const std::vector<QVariantList> realActions = realActionLists();
    if (realActions.empty()) {
        throw std::runtime_error("the real workflows could not be read");
    }
    TestSupport::ShortcutsLibraryBuilder library;
    int legacy = 0;
    for (int workflow = 0; workflow < legacyLibraryWorkflows; ++workflow) {
        QVariantList actions = cycledActions(realActions, workflow, actionsPerWorkflow);
        // True where the rounded-down share of tagged workflows steps up by one. With 1,700 of
        // 5,000, workflow 2 is the first (5100 / 5000 is 1, 3400 / 5000 is 0) and workflow 5 the
        // next (10200 / 5000 is 2). The steps add up to exactly 1,700.
        const bool holdsLegacyAction = workflow * legacyLibraryTaggedWorkflows / legacyLibraryWorkflows !=
                                       (workflow + 1) * legacyLibraryTaggedWorkflows / legacyLibraryWorkflows;
        if (holdsLegacyAction) {
            // Replaces the action at index 10, so the workflow keeps its 20 actions. The counter
            // rises first: the first legacy action is global, the second is for the application,
            // and so on in turn.
            actions[actionsPerWorkflow / 2] =
                ++legacy % 2 == 0 ? TestSupport::ShortcutsActions::appTaggerAction(QStringLiteral("Editor"),
                                                                                   legacyFrontmostApp)
                                  : TestSupport::ShortcutsActions::globalTaggerAction();
        }
        // Four digits with leading zeros make the order by name the same as the order by number.
        library.addWorkflow(QStringLiteral("Workflow %1").arg(workflow, 4, 10, QLatin1Char('0')), actions);
    }
    // A workflow takes at most one legacy action, so a tagged count set above the number of
    // workflows could not be reached and ends here, before anything is written.
    if (legacy != legacyLibraryTaggedWorkflows) {
        throw std::runtime_error("the library holds the wrong number of legacy actions");
    }
    library.write(path);
}

} // namespace BenchmarkSupport
