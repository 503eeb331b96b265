#include <gtest/gtest.h>

#include "UI/MenuBar/Testing/MenuModelLines.h"
#include "UI/MenuBar/WorkflowSectionView.h"

using namespace Qt::StringLiterals;
using MenuBarTesting::allCommands;
using MenuBarTesting::menuLines;

namespace {

TaggedWorkflow workflow(const QString& title, std::optional<QString> submenu = std::nullopt) {
    return TaggedWorkflow{0, u"ID-"_s + title, title, u"org.example.editor"_s, std::move(submenu)};
}

Platform::MenuModel sectionMenu(const WorkflowSectionView& section,
                                const WorkflowSectionView::ChooseWorkflow& choose = {}) {
    return {section.menuItem(choose)};
}

struct SectionCase {
    const char* name;
    QList<TaggedWorkflow> workflows;
    QStringList lines;
};

} // namespace

TEST(WorkflowSectionView, LaysOutSubmenusSortedByNameThenTopLevelItemsThenASeparator) {
    const SectionCase cases[] = {
        {"submenus first, by name; each list keeps its order",
         {workflow(u"A"_s), workflow(u"B"_s, u"Tools"_s), workflow(u"C"_s, u"Build"_s), workflow(u"D"_s)},
         {u"[Editor]"_s, u"  Build ▸"_s, u"    C"_s, u"  Tools ▸"_s, u"    B"_s, u"  A"_s, u"  D"_s,
          u"  ---"_s}},
        {"upper case sorts before lower case",
         {workflow(u"One"_s, u"apple"_s), workflow(u"Two"_s, u"Zebra"_s)},
         {u"[Editor]"_s, u"  Zebra ▸"_s, u"    Two"_s, u"  apple ▸"_s, u"    One"_s, u"  ---"_s}},
        {"names differing in case are two submenus",
         {workflow(u"One"_s, u"tools"_s), workflow(u"Two"_s, u"Tools"_s), workflow(u"Three"_s, u"tools"_s)},
         {u"[Editor]"_s, u"  Tools ▸"_s, u"    Two"_s, u"  tools ▸"_s, u"    One"_s, u"    Three"_s,
          u"  ---"_s}},
        {"items keep the given order, not the alphabet",
         {workflow(u"Zip"_s, u"Files"_s), workflow(u"Yank"_s), workflow(u"Archive"_s, u"Files"_s),
          workflow(u"Beep"_s)},
         {u"[Editor]"_s, u"  Files ▸"_s, u"    Zip"_s, u"    Archive"_s, u"  Yank"_s, u"  Beep"_s,
          u"  ---"_s}},
        // Composed, "É" is U+00C9 and sorts after "F"; the two encodings of one name are one submenu, shown
        // as first met.
        {"names compare in composed form",
         {workflow(u"One"_s, u"E\u0301tudes"_s), workflow(u"Two"_s, u"Fonts"_s),
          workflow(u"Three"_s, u"\u00C9tudes"_s)},
         {u"[Editor]"_s, u"  Fonts ▸"_s, u"    Two"_s, u"  E\u0301tudes ▸"_s, u"    One"_s, u"    Three"_s,
          u"  ---"_s}},
        {"only top-level items", {workflow(u"Solo"_s)}, {u"[Editor]"_s, u"  Solo"_s, u"  ---"_s}},
        {"an empty section says so, without a separator",
         {},
         {u"[Editor]"_s, u"  (No tagged workflows yet)"_s}},
    };
    for (const SectionCase& testCase : cases) {
        const WorkflowSectionView section(u"Editor"_s, testCase.workflows);
        EXPECT_EQ(menuLines(sectionMenu(section)), testCase.lines) << testCase.name;
    }
}

TEST(WorkflowSectionView, MoreThanAHundredSubmenusAreGatheredInRangesBeforeTheTopLevelItems) {
    QList<TaggedWorkflow> workflows{workflow(u"Top"_s)};
    for (int index = 0; index < 101; ++index) {
        workflows.append(workflow(u"W%1"_s.arg(index), u"S%1"_s.arg(index, 3, 10, QLatin1Char('0'))));
    }
    const QStringList lines = menuLines(sectionMenu(WorkflowSectionView(u"Editor"_s, workflows)));
    ASSERT_EQ(lines.size(), 1 + 2 + 2 * 101 + 2);
    EXPECT_EQ(lines.mid(0, 4),
              (QStringList{u"[Editor]"_s, u"  S000 – S099 ▸"_s, u"    S000 ▸"_s, u"      W0"_s}));
    EXPECT_EQ(lines.mid(lines.size() - 6), (QStringList{u"      W99"_s, u"  S100 – S100 ▸"_s, u"    S100 ▸"_s,
                                                        u"      W100"_s, u"  Top"_s, u"  ---"_s}));
}

TEST(WorkflowSectionView, EveryItemChoosesItsOwnWorkflowAndCarriesTheHint) {
    TaggedWorkflow nested = workflow(u"Resize"_s, u"Images"_s);
    nested.workflowID = u"WF-NESTED"_s;
    TaggedWorkflow top = workflow(u"Resize"_s);
    top.workflowID = u"WF-TOP"_s;
    QStringList chosen;
    const auto menu = sectionMenu(WorkflowSectionView(u"Editor"_s, {top, nested}),
                                  [&chosen](const QString& workflowID) { chosen << workflowID; });

    const auto commands = allCommands(menu);
    ASSERT_EQ(commands.size(), 2u);
    for (const Platform::MenuCommand* command : commands) {
        EXPECT_EQ(command->title, u"Resize"_s);
        EXPECT_EQ(command->accessibilityHint,
                  u"Click to run workflow. Shift-click to open in Shortcuts editor."_s);
        EXPECT_FALSE(command->keyEquivalent.has_value());
        command->action();
    }
    EXPECT_EQ(chosen, (QStringList{u"WF-NESTED"_s, u"WF-TOP"_s})) << "the submenu's item comes first";
}

TEST(WorkflowSectionView, TitlesAndNamesAreShownAsGiven) {
    // Texts that look like text keys or carry markup stay what they are.
    const auto menu = sectionMenu(
        WorkflowSectionView(u"menuBar.workflow.empty"_s, {workflow(u"Copy & Paste %1"_s, u"app.quit"_s)}));
    EXPECT_EQ(menuLines(menu), (QStringList{u"[menuBar.workflow.empty]"_s, u"  app.quit ▸"_s,
                                            u"    Copy & Paste %1"_s, u"  ---"_s}));
}
