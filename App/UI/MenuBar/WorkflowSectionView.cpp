/*
 * Builds the menu description of one titled group of workflows. A single pass splits them into
 * named submenus and loose items, keeping the given order within each; the submenus are then
 * sorted, filled and passed through inSubmenuRanges before the loose items are appended. The
 * working lists point into m_workflows, which stays unchanged meanwhile, whereas the finished
 * actions own their identifier and share the callback, so they can outlive this object.
 */
#include "WorkflowSectionView.h"

#include <algorithm>
#include <memory>

#include <QHash>

#include "Plinth/Localization/Localized.h"
#include "UI/MenuBar/SubmenuRanges.h"

using Platform::MenuCommand;
using Platform::MenuItem;

namespace {

// Submenu names that differ only in how an accented letter is encoded are one name; the first spelling
// met is shown.
struct Submenu {
    QString name;
    // The composed code points: names sort by them, case-sensitive and whatever the locale.
    QList<uint> sortKey;
    std::vector<const TaggedWorkflow*> workflows;
};

// Each submenu is a menu of its own: beyond this many, a showing would stall making them.
constexpr size_t mostSubmenusPerMenu = 100;

// The items share one copy of the action: a menu is built at every showing, with hundreds of items.
using SharedChoose = std::shared_ptr<const WorkflowSectionView::ChooseWorkflow>;

MenuItem workflowItem(const TaggedWorkflow& workflow, const SharedChoose& choose,
                      const QString& accessibilityHint) {
    std::function<void()> action;
    // An empty callback leaves the action empty too; wrapping it regardless would give an action
    // that throws std::bad_function_call when chosen.
    if (*choose) {
        action = [choose, workflowID = workflow.workflowID] { (*choose)(workflowID); };
    }
    return {MenuCommand{workflow.title, std::move(action), std::nullopt, accessibilityHint}};
}

} // namespace

WorkflowSectionView::WorkflowSectionView(QString title, QList<TaggedWorkflow> workflows)
    : m_title(std::move(title))
    , m_workflows(std::move(workflows)) {}

MenuItem WorkflowSectionView::menuItem(const ChooseWorkflow& choose) const {
    return {Platform::MenuSection{m_title, content(choose)}};
}

std::vector<MenuItem> WorkflowSectionView::content(const ChooseWorkflow& choose) const {
    if (m_workflows.isEmpty()) {
        return {
            {Platform::MenuText{localized("menuBar.workflow.empty", "No tagged workflows yet",
                                          "Empty-state text in a workflow section of the tray menu when no "
                                          "workflows are tagged for that section.")}}};
    }

    std::vector<Submenu> submenus;
    QHash<QString, size_t> submenuIndex;
    std::vector<const TaggedWorkflow*> topLevel;
    for (const TaggedWorkflow& workflow : m_workflows) {
        if (!workflow.submenu) {
            topLevel.push_back(&workflow);
            continue;
        }
        // An "é" written as one code point and one written as "e" plus a combining accent both
        // become U+00E9 here, so they find the same entry.
        const QString composed = workflow.submenu->normalized(QString::NormalizationForm_C);
        auto found = submenuIndex.constFind(composed);
        if (found == submenuIndex.cend()) {
            // The size is taken before the push_back below, so it is the index the new submenu is
            // about to get: 0 for the first, 1 for the second.
            found = submenuIndex.insert(composed, submenus.size());
            submenus.push_back({*workflow.submenu, composed.toUcs4(), {}});
        }
        submenus[*found].workflows.push_back(&workflow);
    }
    // Sorting moves the submenus, so the positions in submenuIndex no longer hold from here on. By
    // code point "B" (66) comes before "a" (97), and "é" (233) after both.
    std::sort(submenus.begin(), submenus.end(), [](const Submenu& left, const Submenu& right) {
        return std::lexicographical_compare(left.sortKey.cbegin(), left.sortKey.cend(),
                                            right.sortKey.cbegin(), right.sortKey.cend());
    });

    const QString hint = localized(
        "menuBar.workflow.accessibilityHint",
        "Click to run workflow. Shift-click to open in Shortcuts editor.",
        "VoiceOver hint for a workflow item in the Quillet menu. A normal click runs the workflow; holding "
        "Shift "
        "while clicking opens it for editing in Apple's Shortcuts app. Use the target locale's Shortcuts app "
        "name from L10N.md.");
    const auto sharedChoose = std::make_shared<const ChooseWorkflow>(choose);
    std::vector<Platform::MenuSubmenu> submenuMenus;
    submenuMenus.reserve(submenus.size());
    for (const Submenu& submenu : submenus) {
        Platform::MenuSubmenu menu{submenu.name, {}};
        menu.items.reserve(submenu.workflows.size());
        for (const TaggedWorkflow* workflow : submenu.workflows) {
            menu.items.push_back(workflowItem(*workflow, sharedChoose, hint));
        }
        submenuMenus.push_back(std::move(menu));
    }
    std::vector<MenuItem> items = inSubmenuRanges(std::move(submenuMenus), mostSubmenusPerMenu);
    // Room for the loose items and the one closing separator.
    items.reserve(items.size() + topLevel.size() + 1);
    for (const TaggedWorkflow* workflow : topLevel) {
        items.push_back(workflowItem(*workflow, sharedChoose, hint));
    }
    items.push_back({Platform::MenuSeparator{}});
    return items;
}
