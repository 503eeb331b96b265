#include <optional>
#include <variant>

#include <gtest/gtest.h>

#include "UI/MenuBar/MenuBarMenu.h"
#include "UI/MenuBar/Testing/MenuModelLines.h"

using namespace Qt::StringLiterals;
using MenuBarTesting::choose;
using MenuBarTesting::menuLines;

namespace {

TaggedWorkflow workflow(const QString& title, const QString& target,
                        std::optional<QString> submenu = std::nullopt) {
    return TaggedWorkflow{0, u"ID-"_s + title, title, target, std::move(submenu)};
}

const QString editor = u"org.example.editor"_s;
const QString hint = u"(Hint: Click workflow to run, Shift-click to edit)"_s;
// The command section that ends every form of the menu, and the same set apart from what precedes it.
const QStringList commands{u"Settings… [Ctrl+,]"_s, u"Show window [Ctrl+0]"_s, u"---"_s,
                           u"Quit Quillet [Ctrl+Q]"_s};
const QStringList quit = QStringList{u"---"_s} + commands;

class MenuBarMenuTest : public ::testing::Test {
protected:
    MenuBarMenuState state(bool granted, MenuBarSettings settings = {}) {
        MenuBarMenuState result;
        result.isFolderAccessGranted = granted;
        result.frontmostApp = {editor, u"Text Editor"_s};
        result.workflowsFor = [this](const QString& bundleID) -> std::optional<QList<TaggedWorkflow>> {
            m_queries << u"for "_s + bundleID;
            if (m_failingQuery == u"for"_s) {
                return std::nullopt;
            }
            return m_appWorkflows;
        };
        result.globalWorkflows = [this]() -> std::optional<QList<TaggedWorkflow>> {
            m_queries << u"global"_s;
            if (m_failingQuery == u"global"_s) {
                return std::nullopt;
            }
            return m_globalWorkflows;
        };
        result.settings = settings;
        result.appName = u"Quillet"_s;
        return result;
    }

    MenuBarMenuActions actions() {
        return {[this](const QString& workflowID) { m_performed << u"choose "_s + workflowID; },
                [this] { m_performed << u"finish setup"_s; }, [this] { m_performed << u"quit"_s; },
                [this] { m_performed << u"settings"_s; }, [this] { m_performed << u"show window"_s; }};
    }

    Platform::MenuModel build(const MenuBarMenuState& menuState) {
        return MenuBarMenu::build(menuState, actions());
    }

    QList<TaggedWorkflow> m_appWorkflows;
    QList<TaggedWorkflow> m_globalWorkflows;
    // "for" or "global": that query fails, as it does when the library is locked or damaged.
    QString m_failingQuery;
    QStringList m_queries;
    QStringList m_performed;
};

MenuBarSettings settings(bool showEmptyApp, bool showEmptyGeneral, bool showHints) {
    return {showEmptyApp, showEmptyGeneral, showHints};
}

// The menu as the user sees it: a section's items inline below its header, a submenu as one line.
QStringList shownLines(const std::vector<Platform::MenuItem>& items) {
    QStringList lines;
    for (const Platform::MenuItem& item : items) {
        if (const auto* section = std::get_if<Platform::MenuSection>(&item.content)) {
            lines << u"["_s + section->title + u"]"_s << shownLines(section->items);
        } else {
            const QStringList line = menuLines({item});
            lines << line.first();
        }
    }
    return lines;
}

} // namespace

TEST_F(MenuBarMenuTest, WithoutFolderAccessOnlySetupAndQuitWhateverTheSettings) {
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
    EXPECT_TRUE(m_queries.isEmpty()) << "nothing is queried without access";

    MenuBarMenuState renamed = state(false);
    renamed.appName = u"Quillet Beta"_s;
    EXPECT_EQ(menuLines(build(renamed)),
              (QStringList{u"Finish Quillet Beta setup…"_s, u"---"_s, u"Settings… [Ctrl+,]"_s,
                           u"Show window [Ctrl+0]"_s, u"---"_s, u"Quit Quillet Beta [Ctrl+Q]"_s}));
}

TEST_F(MenuBarMenuTest, WithFolderAccessTheSectionsAndHintFollowTheListsAndSettings) {
    const QList<TaggedWorkflow> forEditor{workflow(u"Resize"_s, editor, u"Images"_s),
                                          workflow(u"Zip"_s, editor)};
    const QList<TaggedWorkflow> global{workflow(u"Word Count"_s, QString())};
    const QStringList editorSection{u"[Text Editor]"_s, u"  Images ▸"_s, u"    Resize"_s, u"  Zip"_s,
                                    u"  ---"_s};
    const QStringList emptyEditorSection{u"[Text Editor]"_s, u"  (No tagged workflows yet)"_s};
    const QStringList globalSection{u"[Always available workflows]"_s, u"  Word Count"_s, u"  ---"_s};
    const QStringList emptyGlobalSection{u"[Always available workflows]"_s, u"  (No tagged workflows yet)"_s};
    const QStringList hintLines{u"---"_s, hint};
    // After a section that ends with its own separator, no second one.
    const QStringList quitOnly = commands;
    const QStringList hintOnly{hint};
    const QStringList separator{u"---"_s};
    const struct {
        const char* name;
        QList<TaggedWorkflow> appWorkflows;
        QList<TaggedWorkflow> globalWorkflows;
        MenuBarSettings settings;
        QStringList lines;
    } cases[] = {
        {"both lists, defaults", forEditor, global, {}, editorSection + globalSection + hintOnly + quit},
        {"shown lists ignore the show-empty settings", forEditor, global, settings(false, false, false),
         editorSection + globalSection + quitOnly},
        {"no workflow for the application, shown empty",
         {},
         global,
         settings(true, false, false),
         emptyEditorSection + separator + globalSection + quitOnly},
        {"no workflow for the application, hidden",
         {},
         global,
         settings(false, true, true),
         globalSection + hintOnly + quit},
        {"no global workflow, shown empty",
         forEditor,
         {},
         settings(false, true, false),
         editorSection + emptyGlobalSection + quit},
        {"no global workflow, hidden", forEditor, {}, settings(true, false, false), editorSection + quitOnly},
        {"both empty and shown",
         {},
         {},
         {},
         emptyEditorSection + separator + emptyGlobalSection + hintLines + quit},
        {"both empty and hidden, hint on", {}, {}, settings(false, false, true), hintLines + quit},
        {"both empty and hidden, hint off", {}, {}, settings(false, false, false), quit},
    };
    for (const auto& testCase : cases) {
        m_appWorkflows = testCase.appWorkflows;
        m_globalWorkflows = testCase.globalWorkflows;
        EXPECT_EQ(menuLines(build(state(true, testCase.settings))), testCase.lines) << testCase.name;
    }
}

TEST_F(MenuBarMenuTest, EveryBuildAsksBothQueriesAfresh) {
    MenuBarMenuState menuState = state(true, settings(false, false, false));
    build(menuState);
    m_appWorkflows = {workflow(u"Renamed"_s, editor)};
    const auto menu = build(menuState);
    EXPECT_EQ(m_queries, (QStringList{u"for "_s + editor, u"global"_s, u"for "_s + editor, u"global"_s}));
    EXPECT_EQ(menuLines(menu), (QStringList{u"[Text Editor]"_s, u"  Renamed"_s, u"  ---"_s} + commands));
}

TEST_F(MenuBarMenuTest, GroupsAreSetApartByOneSeparatorWhateverIsShown) {
    const QList<TaggedWorkflow> forEditor{workflow(u"Resize"_s, editor, u"Images"_s),
                                          workflow(u"Zip"_s, editor)};
    const QList<TaggedWorkflow> global{workflow(u"Word Count"_s, QString())};
    for (const bool appListed : {false, true}) {
        for (const bool globalListed : {false, true}) {
            for (const QString& failing : {QString(), u"for"_s, u"global"_s}) {
                for (int flags = 0; flags < 8; ++flags) {
                    m_appWorkflows = appListed ? forEditor : QList<TaggedWorkflow>();
                    m_globalWorkflows = globalListed ? global : QList<TaggedWorkflow>();
                    m_failingQuery = failing;
                    const MenuBarSettings shown = settings(flags & 1, flags & 2, flags & 4);
                    const QStringList lines = shownLines(build(state(true, shown)));
                    SCOPED_TRACE(lines.join(u" | "_s).toStdString());
                    for (qsizetype i = 1; i < lines.size(); ++i) {
                        EXPECT_FALSE(lines[i] == u"---"_s && lines[i - 1] == u"---"_s)
                            << "two in a row at " << i;
                        if (lines[i].startsWith(u'[')) {
                            EXPECT_EQ(lines[i - 1], u"---"_s) << "a section follows another group at " << i;
                        }
                    }
                    ASSERT_GE(lines.size(), 2);
                    EXPECT_EQ(lines.last(), quit.last());
                    EXPECT_EQ(lines[lines.size() - 2], u"---"_s);
                    const qsizetype hintLine = lines.indexOf(hint);
                    EXPECT_EQ(hintLine >= 0, shown.showHints);
                    if (hintLine >= 0) {
                        EXPECT_EQ(lines.value(hintLine - 1), u"---"_s) << "the hint is set apart";
                    }
                }
            }
        }
    }
}

TEST_F(MenuBarMenuTest, AnUnreadableLibraryIsOneLineSayingSoWhateverTheSettings) {
    const QString notice = u"(Quillet couldn't read the Shortcuts database.)"_s;
    m_appWorkflows = {workflow(u"Resize"_s, editor)};
    m_globalWorkflows = {workflow(u"Word Count"_s, QString())};
    const struct {
        const char* name;
        QString failing;
        MenuBarSettings settings;
        QStringList queries;
        QStringList lines;
    } cases[] = {
        {"the first query fails: the second is not asked",
         u"for"_s,
         {},
         {u"for "_s + editor},
         QStringList{notice, u"---"_s, hint} + quit},
        {"the second query fails: the listed first section goes too",
         u"global"_s,
         settings(false, false, false),
         {u"for "_s + editor, u"global"_s},
         QStringList{notice} + quit},
        {"shown also with both empty sections hidden",
         u"for"_s,
         settings(false, false, true),
         {u"for "_s + editor},
         QStringList{notice, u"---"_s, hint} + quit},
    };
    for (const auto& testCase : cases) {
        m_queries.clear();
        m_failingQuery = testCase.failing;
        EXPECT_EQ(menuLines(build(state(true, testCase.settings))), testCase.lines) << testCase.name;
        EXPECT_EQ(m_queries, testCase.queries) << testCase.name;
    }
}

TEST_F(MenuBarMenuTest, TagsThatCannotBeChangedAreListedWithALineSayingSo) {
    const QString notice = u"(Tags can't be changed right now: Quillet can't write to its tag database.)"_s;
    const QString unreadable = u"(Quillet couldn't read the Shortcuts database.)"_s;
    const QList<TaggedWorkflow> forEditor{workflow(u"Resize"_s, editor)};
    const QStringList editorSection{u"[Text Editor]"_s, u"  Resize"_s, u"  ---"_s};
    const QStringList emptyGlobalSection{u"[Always available workflows]"_s, u"  (No tagged workflows yet)"_s};
    const struct {
        const char* name;
        bool readOnly;
        QList<TaggedWorkflow> appWorkflows;
        QString failing;
        MenuBarSettings settings;
        QStringList lines;
    } cases[] = {
        {"below the sections, set apart",
         true,
         forEditor,
         {},
         {},
         editorSection + emptyGlobalSection + QStringList{u"---"_s, notice, u"---"_s, hint} + quit},
        {"after a section's own separator",
         true,
         forEditor,
         {},
         settings(false, false, false),
         editorSection + QStringList{notice} + quit},
        {"alone when nothing else is listed",
         true,
         {},
         {},
         settings(false, false, false),
         QStringList{notice} + quit},
        {"a failed query says only that", true, forEditor, u"for"_s, settings(false, false, false),
         QStringList{unreadable} + quit},
        {"nothing when the tags can be changed",
         false,
         forEditor,
         {},
         settings(false, false, false),
         editorSection + commands},
    };
    for (const auto& testCase : cases) {
        m_appWorkflows = testCase.appWorkflows;
        m_failingQuery = testCase.failing;
        m_queries.clear();
        MenuBarMenuState menuState = state(true, testCase.settings);
        menuState.areTagsReadOnly = [this, readOnly = testCase.readOnly] {
            m_queries << u"read-only?"_s;
            return readOnly;
        };
        EXPECT_EQ(menuLines(build(menuState)), testCase.lines) << testCase.name;
        // Asked once the queries have opened the database.
        EXPECT_EQ(m_queries.last(), testCase.failing.isEmpty() ? u"read-only?"_s : u"for "_s + editor)
            << testCase.name;
    }
}

TEST_F(MenuBarMenuTest, CommandsRunTheirActions) {
    m_appWorkflows = {workflow(u"Resize"_s, editor, u"Images"_s)};
    m_globalWorkflows = {workflow(u"Word Count"_s, QString())};
    const auto granted = build(state(true));
    choose(granted, u"Resize"_s);
    choose(granted, u"Word Count"_s);
    choose(granted, u"Quit Quillet"_s);
    const auto notGranted = build(state(false));
    choose(notGranted, u"Finish Quillet setup…"_s);
    choose(notGranted, u"Settings…"_s);
    choose(notGranted, u"Show window"_s);
    EXPECT_EQ(m_performed, (QStringList{u"choose ID-Resize"_s, u"choose ID-Word Count"_s, u"quit"_s,
                                        u"finish setup"_s, u"settings"_s, u"show window"_s}));
}

TEST_F(MenuBarMenuTest, AnInstallableUpdateStandsBetweenShowWindowAndQuitAndAsksForTheUpdate) {
    MenuBarMenuState menuState = state(false);
    const UpdateRelease release(UpdateRelease::ID(u"2104|https://example.com/Quillet.tar.xz"_s), u"2104"_s,
                                u"2.1"_s, std::nullopt, std::nullopt, false, false, std::nullopt,
                                std::nullopt, std::nullopt, true);
    int shownUpdates = 0;
    menuState.updateSection.emplace(
        UpdateAvailability::installable(release),
        VantryUIConfiguration{u"Quillet"_s, std::nullopt,
                              VantryUIActions{[&shownUpdates] { ++shownUpdates; }, [] {}}},
        QLocale(QLocale::English));
    const auto menu = build(menuState);
    EXPECT_EQ(menuLines(menu), (QStringList{u"Finish Quillet setup…"_s, u"---"_s, u"Settings… [Ctrl+,]"_s,
                                            u"Show window [Ctrl+0]"_s, u"---"_s, u"Install Version 2.1"_s,
                                            u"---"_s, u"Quit Quillet [Ctrl+Q]"_s}));
    choose(menu, u"Install Version 2.1"_s);
    EXPECT_EQ(shownUpdates, 1);
    EXPECT_TRUE(m_performed.isEmpty());
}
