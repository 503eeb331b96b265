/*
 * Checks the menu that MenuBarMenu::build returns by flattening it to text lines and by choosing
 * items in it. The fixture supplies a state whose queries return its member lists and log each
 * call in m_queries, and actions that log in m_performed. A test therefore fills the lists,
 * builds, and compares lines or logs. The closures read the fixture's members when called, so a
 * list changed after the state was made still shows in the next build.
 */
#include <gtest/gtest.h>

#include "MenuBarMenu.h"
#include "MenuModelLines.h"

using namespace Qt::StringLiterals;
using MenuBarTesting::choose;
using MenuBarTesting::menuLines;

namespace {

// The ID is derived from the title, so "Resize" gets "ID-Resize". Titles must differ within a test
// for the logged IDs to tell workflows apart.
TaggedWorkflow workflow(const QString& title, const QString& target,
                        std::optional<QString> submenu = std::nullopt) {
    return TaggedWorkflow{0, u"ID-"_s + title, title, target, std::move(submenu)};
}

const QString editor = u"org.example.editor"_s;
const QString hint = u"(Hint: Click workflow to run, Shift-click to edit)"_s;
// Ends the expected lines of a menu in either access state; the separator belongs here because
// build adds it together with the command.
const QStringList quit{u"---"_s, u"Quit Quillet [Ctrl+Q]"_s};

class MenuBarMenuTest : public ::testing::Test {
protected:
    // Settings left out take the struct's own defaults, which the "both empty and shown" case
    // below proves to be all on.
    MenuBarMenuState state(bool granted, MenuBarSettings settings = {}) {
        MenuBarMenuState result;
        result.isFolderAccessGranted = granted;
        result.frontmostApp = {editor, u"Text Editor"_s};
        // Captures the fixture, so neither the state nor a copy of it may be used after the test
        // ends.
        result.workflowsFor = [this](const QString& bundleID) {
            m_queries << u"for "_s + bundleID;
            return m_appWorkflows;
        };
        result.globalWorkflows = [this] {
            m_queries << u"global"_s;
            return m_globalWorkflows;
        };
        result.settings = settings;
        result.appName = u"Quillet"_s;
        return result;
    }

    MenuBarMenuActions actions() {
        // Given by position: choose a workflow, finish setup, quit. The last two have the same
        // signature, so only the logged text reveals a swap.
        return {[this](const QString& workflowID) { m_performed << u"choose "_s + workflowID; },
                [this] { m_performed << u"finish setup"_s; }, [this] { m_performed << u"quit"_s; }};
    }

    Platform::MenuModel build(const MenuBarMenuState& menuState) {
        return MenuBarMenu::build(menuState, actions());
    }

    QList<TaggedWorkflow> m_appWorkflows;
    QList<TaggedWorkflow> m_globalWorkflows;
    QStringList m_queries;
    QStringList m_performed;
};

MenuBarSettings settings(bool showEmptyApp, bool showEmptyGeneral, bool showHints) {
    return {showEmptyApp, showEmptyGeneral, showHints};
}

} // namespace

TEST_F(MenuBarMenuTest, WithoutFolderAccessOnlySetupAndQuitWhateverTheSettings) {
    // Both lists are filled so that a section wrongly added without access would show up in the
    // lines.
    m_appWorkflows = {workflow(u"Resize"_s, editor)};
    m_globalWorkflows = {workflow(u"Word Count"_s, QString())};
    for (const bool showEmptyApp : {false, true}) {
        for (const bool showEmptyGeneral : {false, true}) {
            for (const bool showHints : {false, true}) {
                const auto menu = build(state(false, settings(showEmptyApp, showEmptyGeneral, showHints)));
                EXPECT_EQ(menuLines(menu), (QStringList{u"Finish Quillet setup…"_s} + quit))
                    << showEmptyApp << showEmptyGeneral << showHints;
            }
        }
    }
    // The log gathers over all eight builds above, so one check covers every combination of
    // settings.
    EXPECT_TRUE(m_queries.isEmpty()) << "nothing is queried without access";

    // A second name shows that both commands take it from the state and hold no fixed text.
    MenuBarMenuState renamed = state(false);
    renamed.appName = u"Quillet Beta"_s;
    EXPECT_EQ(menuLines(build(renamed)),
              (QStringList{u"Finish Quillet Beta setup…"_s, u"---"_s, u"Quit Quillet Beta [Ctrl+Q]"_s}));
}

TEST_F(MenuBarMenuTest, WithFolderAccessTheSectionsAndHintFollowTheListsAndSettings) {
    const QList<TaggedWorkflow> forEditor{workflow(u"Resize"_s, editor, u"Images"_s),
                                          workflow(u"Zip"_s, editor)};
    const QList<TaggedWorkflow> global{workflow(u"Word Count"_s, QString())};
    // A section with workflows ends in its own separator, whereas an empty one shows the
    // placeholder line and has none. The workflow with a submenu sits one level deeper than "Zip".
    const QStringList editorSection{u"[Text Editor]"_s, u"  Images ▸"_s, u"    Resize"_s, u"  Zip"_s,
                                    u"  ---"_s};
    const QStringList emptyEditorSection{u"[Text Editor]"_s, u"  (No tagged workflows yet)"_s};
    const QStringList globalSection{u"[Always available workflows]"_s, u"  Word Count"_s, u"  ---"_s};
    const QStringList emptyGlobalSection{u"[Always available workflows]"_s, u"  (No tagged workflows yet)"_s};
    const QStringList hintLines{u"---"_s, hint};
    // Expected lines are sums of the blocks above in menu order. For example, no application
    // workflows with settings (false, true, true) leaves the global section, the hint and quit;
    // the true for the general section changes nothing, as that list has an entry.
    const struct {
        const char* name;
        QList<TaggedWorkflow> appWorkflows;
        QList<TaggedWorkflow> globalWorkflows;
        MenuBarSettings settings;
        QStringList lines;
    } cases[] = {
        {"both lists, defaults", forEditor, global, {}, editorSection + globalSection + hintLines + quit},
        {"shown lists ignore the show-empty settings", forEditor, global, settings(false, false, false),
         editorSection + globalSection + quit},
        {"no workflow for the application, shown empty",
         {},
         global,
         settings(true, false, false),
         emptyEditorSection + globalSection + quit},
        {"no workflow for the application, hidden",
         {},
         global,
         settings(false, true, true),
         globalSection + hintLines + quit},
        {"no global workflow, shown empty",
         forEditor,
         {},
         settings(false, true, false),
         editorSection + emptyGlobalSection + quit},
        {"no global workflow, hidden", forEditor, {}, settings(true, false, false), editorSection + quit},
        {"both empty and shown", {}, {}, {}, emptyEditorSection + emptyGlobalSection + hintLines + quit},
        {"both empty and hidden, hint on", {}, {}, settings(false, false, true), hintLines + quit},
        {"both empty and hidden, hint off", {}, {}, settings(false, false, false), quit},
    };
    for (const auto& testCase : cases) {
        // Both lists are replaced in each round, since the fixture is shared by all cases and
        // would otherwise carry entries over.
        m_appWorkflows = testCase.appWorkflows;
        m_globalWorkflows = testCase.globalWorkflows;
        EXPECT_EQ(menuLines(build(state(true, testCase.settings))), testCase.lines) << testCase.name;
    }
}

TEST_F(MenuBarMenuTest, EveryBuildAsksBothQueriesAfresh) {
    // One state serves both builds. Both lists start empty and hidden, so the first build shows no
    // section yet must still log its two queries.
    MenuBarMenuState menuState = state(true, settings(false, false, false));
    build(menuState);
    // Changed between the builds: "Renamed" can appear in the second menu only if build keeps no
    // earlier result.
    m_appWorkflows = {workflow(u"Renamed"_s, editor)};
    const auto menu = build(menuState);
    EXPECT_EQ(m_queries, (QStringList{u"for "_s + editor, u"global"_s, u"for "_s + editor, u"global"_s}));
    EXPECT_EQ(menuLines(menu), (QStringList{u"[Text Editor]"_s, u"  Renamed"_s, u"  ---"_s} + quit));
}

TEST_F(MenuBarMenuTest, CommandsRunTheirActions) {
    m_appWorkflows = {workflow(u"Resize"_s, editor, u"Images"_s)};
    m_globalWorkflows = {workflow(u"Word Count"_s, QString())};
    const auto granted = build(state(true));
    // "Resize" lies inside the "Images" submenu, so this also covers the action of a nested item.
    choose(granted, u"Resize"_s);
    choose(granted, u"Word Count"_s);
    // Chosen by its title alone, without the "[Ctrl+Q]" that the flattened lines add.
    choose(granted, u"Quit Quillet"_s);
    const auto notGranted = build(state(false));
    choose(notGranted, u"Finish Quillet setup…"_s);
    // Entries follow the order of the choices and carry IDs, not titles, which shows what is
    // handed to the workflow action.
    EXPECT_EQ(m_performed,
              (QStringList{u"choose ID-Resize"_s, u"choose ID-Word Count"_s, u"quit"_s, u"finish setup"_s}));
}
