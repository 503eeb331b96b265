// The tray menu of an application whose 10,000 tags each name a different submenu, against the same menu
// with 20 such tags in the same run: the longest stall of the main thread from asking for the menu until it
// is shown, and from asking for one submenu until it is shown. Budget: 50 ms each.
//
// The menu is built as every showing builds it, from the section of the tagged workflows, offscreen unless
// QT_QPA_PLATFORM says otherwise.
// Usage: quillet_tray_menu_benchmark [runs]   (default 5). Exits 1 over budget, 2 when a set-up fails.
#include <cstdio>
#include <cstdlib>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>

#include "Platform/StatusItem/StatusItem.h"
#include "UI/MenuBar/WorkflowSectionView.h"
#include "bench/BenchmarkSupport.h"
#include "bench/StallMeter.h"

namespace {

constexpr int largeCount = 10000;
constexpr int referenceCount = 20;
constexpr qint64 stallBudgetMs = 50;
// After the work ends the timer runs on this long, so a late stall still counts.
constexpr int settleMs = 100;

[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "tray_menu: %s\n", qPrintable(message));
    std::fflush(stderr);
    std::_Exit(2);
}

// One workflow tagged `count` times for the application in front, each tag in a submenu of its own.
QList<TaggedWorkflow> taggedWorkflows(int count) {
    QList<TaggedWorkflow> workflows;
    workflows.reserve(count);
    for (int index = 0; index < count; ++index) {
        workflows.append({index + 1, QStringLiteral("5D2C1E8A-0000-4000-8000-00000000A11C"),
                          QStringLiteral("Many Tags"), QStringLiteral("org.example.editor"),
                          QStringLiteral("Submenu %1").arg(index, 5, 10, QLatin1Char('0'))});
    }
    return workflows;
}

BenchmarkSupport::StallFigures measure(int count) {
    const QList<TaggedWorkflow> workflows = taggedWorkflows(count);
    Platform::StatusItem item(QStringLiteral("Quillet"), [&workflows] {
        return Platform::MenuModel{
            WorkflowSectionView(QStringLiteral("Text Editor"), workflows).menuItem([](const QString&) {})};
    });
    StallMeter meter;
    BenchmarkSupport::StallFigures figures;

    meter.start();
    item.setMenuPresented(true);
    if (!BenchmarkSupport::runEventsUntil([&] { return item.menu()->isVisible(); }, settleMs)) {
        fail(QStringLiteral("the menu was not shown"));
    }
    figures.showStallMs = meter.longestMs();

    // The last submenu (or range of them), the one a user scrolls furthest for.
    QAction* last = nullptr;
    for (QAction* action : item.menu()->actions()) {
        if (action->menu()) {
            last = action;
        }
    }
    if (!last) {
        fail(QStringLiteral("the menu holds no submenu"));
    }
    QMenu* submenu = last->menu();
    meter.start();
    item.menu()->setActiveAction(last);
    submenu->popup(item.menu()->geometry().topRight());
    if (!BenchmarkSupport::runEventsUntil([&] { return submenu->isVisible(); }, settleMs)) {
        fail(QStringLiteral("the submenu was not shown"));
    }
    figures.actionStallMs = meter.longestMs();
    if (submenu->actions().isEmpty()) {
        fail(QStringLiteral("the submenu is empty"));
    }
    submenu->hide();
    item.setMenuPresented(false);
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
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    const bool withinBudget = BenchmarkSupport::compareStalls(
        runs,
        {"showing the menu", "showing a submenu", largeCount, referenceCount, "submenus", stallBudgetMs},
        measure);
    return withinBudget ? 0 : 1;
}
