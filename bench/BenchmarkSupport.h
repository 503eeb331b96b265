#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QVariantList>

namespace TestSupport {
class ShortcutsLibraryBuilder;
}

// What the benchmarks share: a private home and the real-world action lists their libraries are made of.
namespace BenchmarkSupport {

// Points HOME and the XDG folders into fresh 0700 folders under root; false when one cannot be made.
bool pointHomeInto(const QString& root);

// Makes the home HOME and XDG_CONFIG_HOME name look like that of a user who finished the setup: the library
// written and access to the Shortcuts folder granted, its bookmark stored in the settings. False, with why
// in `error`, when that cannot be done.
bool setUpFinishedHome(const TestSupport::ShortcutsLibraryBuilder& library, QString& error);

// The grant alone, for a home whose library is already in place: the bookmark of its Shortcuts folder stored
// in the settings and read back. False, with why in `error`, when that cannot be done.
bool grantShortcutsFolder(QString& error);

// The non-empty action lists of the real workflows, decoded; empty when none can be read.
std::vector<QVariantList> realActionLists();

// The middle value (the upper one of an even count); values must not be empty.
qint64 median(std::vector<qint64> values);

// Runs the event loop until `done` holds (for at most two minutes), then `settleMs` more; false on time-out.
bool runEventsUntil(const std::function<bool()>& done, int settleMs);

// Prints the medians of the longest main-thread stalls with `largeCount` and `referenceCount` of `unit`,
// their ratio and the budget, on one line that begins with `what`.
void reportStalls(const char* what, const std::vector<qint64>& large, int largeCount,
                  const std::vector<qint64>& reference, int referenceCount, const char* unit,
                  qint64 budgetMs);

// The two longest stalls of one measurement: while something shows, then while the user acts on it.
struct StallFigures {
    qint64 showStallMs = 0;
    qint64 actionStallMs = 0;
};

// What a stall comparison measures and reports: the two stalls by name, the sizes and their unit, the budget.
struct StallComparison {
    const char* show;
    const char* action;
    int largeCount;
    int referenceCount;
    const char* unit;
    qint64 budgetMs;
};

// Measures the reference size, then the large one, `runs` times over (alternating, so that whatever else the
// machine does weighs on both alike), prints each run and both stalls' medians; answers whether the large
// size's medians are within the budget.
bool compareStalls(int runs, const StallComparison& comparison,
                   const std::function<StallFigures(int count)>& measure);

// The count actions of a library's workflow number `workflow`: the real lists, cycled.
QVariantList cycledActions(const std::vector<QVariantList>& realActions, int workflow, int count);

// The large library of a user who tagged with the legacy action: 5,000 workflows of 20 real-world actions
// each, 1,700 of them (spread evenly) holding a legacy Tagger action, every other one for the application
// legacyFrontmostApp, the others global.
inline constexpr int legacyLibraryWorkflows = 5000;
inline constexpr int legacyLibraryTaggedWorkflows = 1700;
inline const QString legacyFrontmostApp = QStringLiteral("org.example.editor");
// Writes it to path; throws when it cannot be written.
void writeLegacyLibrary(const QString& path);

} // namespace BenchmarkSupport
