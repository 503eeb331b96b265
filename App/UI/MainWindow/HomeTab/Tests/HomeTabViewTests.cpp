/*
 * Loads the Home page in a test window over a real setup store and clean-up model, with the
 * permission services, the clock and the URL opener under the test's control. A test sets
 * m_statuses, calls load() to build store, models and page, and then settle() to deliver the
 * waiting permission reads; before that the page shows the store's initial state. Later edits of
 * m_statuses show only after another read. The URL opener and AppState are shared by the whole
 * process, so the fixture's destructor resets them.
 */
#include <algorithm>
#include <memory>

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "DesktopUI/Qml/DesktopPalette.h"
#include "DesktopUI/Testing/DialogPaletteFaults.h"
#include "DesktopUI/Testing/QmlHarness.h"
#include "DesktopUI/Testing/SamplePalettes.h"
#include "Platform/Workspace/RecordingURLOpener.h"
#include "Plinth/Opening/Opening.h"
#include "Reducer/Store.h"
#include "State/AppState.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "UI/MainWindow/HomeTab/SetupDependencies.h"
#include "UI/MainWindow/HomeTab/SetupModel.h"
#include "UI/MainWindow/HomeTab/TaggerActionRemovalModel.h"

// Statically linked QML plugins have to be imported by name, or the modules the page uses may be
// missing when it loads.
Q_IMPORT_QML_PLUGIN(DesktopUIPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_CustomViewsPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_MarkdownExtensionsPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_ViewExtensionsPlugin)
Q_IMPORT_QML_PLUGIN(UI_MainWindow_HomeTabPlugin)

using Concurrency::TestClockScope;

namespace {

// What the three services say; the view test changes it and lets the next load read it.
struct Statuses {
    // With these defaults nothing is granted and the automation consent counts, so a test that
    // changes nothing gets the setup page with all three permission rows.
    SecurityScopedFolderBookmarkStatus folder = SecurityScopedFolderBookmarkStatus::none();
    AutomationPermissionStatus automation = AutomationPermissionStatus::notPrompted;
    ShortcutsInspectorStatus accessibility = ShortcutsInspectorStatus::permissionDenied();
    bool useAppleScriptRunner = true;
};

class HomeTabView : public ::testing::Test {
protected:
    // The recorder is in place before a page exists, so a click that opens a URL is noted here and
    // launches nothing.
    HomeTabView() {
        m_opener = std::make_shared<Platform::RecordingURLOpener>();
        Platform::URLOpener::setShared(m_opener);
    }
    ~HomeTabView() override {
        // The page holds plain pointers to both models and may use the shared state, so it has to
        // go before either does.
        m_harness.reset();
        Platform::URLOpener::setShared(nullptr);
        resetSharedInstancesForTesting();
    }

    // Builds a fresh store, both models and the page, and may be called again within a test. It
    // returns before the first permission reads are delivered. If the page fails to load, it
    // records a failure with the QML errors and returns null, so callers assert on the result.
    QQuickItem* load() {
        // The previous page must be gone before the models it points to are replaced below.
        m_harness.reset();
        // The lambdas share this object instead of copying its values, so an edit through
        // m_statuses after the load is seen by the next read. None of them writes to it: a status
        // changes only when a test changes it.
        auto statuses = m_statuses;
        auto store = std::make_shared<Reducer::Store<SetupFeature::State, SetupFeature::Action>>(
            SetupFeature::State{}, SetupFeature::reduce,
            Reducer::withDependencies([statuses](Reducer::DependencyValues& values) {
                values.set<ShortcutsFolderAccessKey>(
                    {[statuses] { return statuses->folder; },
                     []() -> Concurrency::Task<FolderAccessRequestResult> {
                         // Each folder request ends as if the user had closed the dialog, which is
                         // what brings up the alert in the tests below.
                         co_return FolderAccessRequestResult::failure(
                             SecurityScopedFolderBookmarkError::userCancelledPermissionsDialog);
                     },
                     [] {}});
                values.set<AutomationPermissionsKey>(
                    {[statuses] { return statuses->automation; }, [] {}, [] {}});
                values.set<AccessibilityPermissionsKey>({[statuses] { return statuses->accessibility; },
                                                         []() -> Concurrency::Task<void> { co_return; },
                                                         [] {}});
                values.set<UserDefaultsClientKey>({[statuses] { return statuses->useAppleScriptRunner; }});
            }));
        m_setup = std::make_unique<SetupModel>(store);
        ShortcutsWorkflowDependencies workflows;
        // Finds a workflow for whatever id it is given, except "gone", which plays the one deleted
        // after the list was made.
        workflows.fetchWorkflowByID = [](const QString& workflowID) -> std::optional<WorkflowRecord> {
            if (workflowID == QStringLiteral("gone")) {
                return std::nullopt;
            }
            return WorkflowRecord{7, QStringLiteral("Resize Images"), workflowID};
        };
        // The request ends at the recording opener. Full encoding keeps an escaped space or slash
        // of an id as %20 and %2F while the URL passes through a string.
        workflows.openURL = [](const QUrl& url) {
            Opening::open(url.toString(QUrl::FullyEncoded), QString());
            return true;
        };
        m_cleanup = std::make_unique<TaggerActionRemovalModel>(workflows);
        m_harness = std::make_unique<QmlHarness>(QSize(750, 650));
        QQuickItem* view =
            m_harness->load(QStringLiteral("UI.MainWindow.HomeTab"), QStringLiteral("HomeTab"),
                            {{QStringLiteral("setup"), QVariant::fromValue<QObject*>(m_setup.get())},
                             {QStringLiteral("cleanup"), QVariant::fromValue<QObject*>(m_cleanup.get())}});
        EXPECT_NE(view, nullptr) << m_harness->errors().toStdString();
        return view;
    }

    // Delivers the loads waiting on the main thread and lays the page out again.
    void settle() {
        // The reads come first: laying out before they are delivered would leave the page showing
        // the old state.
        m_clock->runUntilIdle();
        m_harness->settle();
    }

    // Searches the whole window, popups included.
    QQuickItem* row(const char* name) const { return below(m_harness->window().contentItem(), name); }
    // Goes depth first and returns the first match, starting with the item itself. Hidden items
    // are found too, so a result that is not null does not mean the item can be seen; shows()
    // answers that.
    static QQuickItem* below(QQuickItem* item, const char* name) {
        if (item->objectName() == QLatin1String(name)) {
            return item;
        }
        for (QQuickItem* childItem : item->childItems()) {
            if (QQuickItem* found = below(childItem, name)) {
                return found;
            }
        }
        return nullptr;
    }
    // Looks at direct children only. The permission rows use the same names for their parts, such
    // as "mark" and "requestButton", so a search of the whole window could return another row's
    // part.
    static QQuickItem* child(QQuickItem* row, const char* name) {
        for (QQuickItem* item : row->childItems()) {
            if (item->objectName() == QLatin1String(name)) {
                return item;
            }
        }
        return nullptr;
    }
    // isVisible() is also false when an ancestor is hidden, and a missing item counts as not
    // shown.
    static bool shows(QQuickItem* item) { return item && item->isVisible(); }

    // Declared first, so the clock is in place before the store and models are made and is
    // destroyed after them.
    TestClockScope m_clock;
    std::shared_ptr<Statuses> m_statuses = std::make_shared<Statuses>();
    std::shared_ptr<Platform::RecordingURLOpener> m_opener;
    std::unique_ptr<SetupModel> m_setup;
    std::unique_ptr<TaggerActionRemovalModel> m_cleanup;
    std::unique_ptr<QmlHarness> m_harness;
};

} // namespace

// Checks the page between load() and settle(). The folder and accessibility already count as
// granted in m_statuses, but that has not been delivered yet, so no row may have a mark or a
// disabled button.
TEST_F(HomeTabView, FirstAppearanceShowsEveryRowWithoutMarksAndEveryButtonEnabled) {
    for (const bool runner : {true, false}) {
        m_statuses->useAppleScriptRunner = runner;
        m_statuses->folder = SecurityScopedFolderBookmarkStatus::granted();
        m_statuses->accessibility = ShortcutsInspectorStatus::idle();
        ASSERT_NE(load(), nullptr);
        ASSERT_NE(row("incompleteSetup"), nullptr);
        int shown = 0;
        for (const char* name : {"folderRow", "automationRow", "accessibilityRow"}) {
            QQuickItem* permission = row(name);
            ASSERT_NE(permission, nullptr) << name;
            // The automation row still exists when the runner is off, but hidden. That gives three
            // visible rows with the runner and two without it.
            if (!permission->isVisible()) {
                continue;
            }
            ++shown;
            EXPECT_FALSE(shows(child(permission, "mark"))) << name;
            EXPECT_TRUE(child(permission, "requestButton")->isEnabled()) << name;
        }
        EXPECT_EQ(shown, runner ? 3 : 2);
        EXPECT_EQ(shows(row("automationExplanation")), runner);
        // Delivers this round's waiting reads while its page still exists, before the next load()
        // replaces it.
        settle();
    }
}

// Puts three outcomes side by side: granted, never asked and failed. The failed row keeps its
// button enabled and highlighted so that the user can try again, and the row never asked about has
// no mark at all.
TEST_F(HomeTabView, AGrantedRowShowsItsMarkAndADisabledButtonAndAFailedOneACross) {
    m_statuses->folder = SecurityScopedFolderBookmarkStatus::granted();
    m_statuses->automation = AutomationPermissionStatus::notPrompted;
    m_statuses->accessibility = ShortcutsInspectorStatus::error(QStringLiteral("no bus"));
    ASSERT_NE(load(), nullptr);
    settle();

    QQuickItem* folder = row("folderRow");
    EXPECT_EQ(child(folder, "mark")->property("text").toString(), QStringLiteral("✅"));
    EXPECT_FALSE(child(folder, "requestButton")->isEnabled());
    EXPECT_FALSE(child(folder, "requestButton")->property("highlighted").toBool());
    QQuickItem* accessibility = row("accessibilityRow");
    EXPECT_EQ(child(accessibility, "mark")->property("text").toString(), QStringLiteral("❌"));
    EXPECT_TRUE(child(accessibility, "requestButton")->isEnabled());
    EXPECT_TRUE(child(accessibility, "requestButton")->property("highlighted").toBool());
    EXPECT_FALSE(shows(child(row("automationRow"), "mark")));
}

// Follows the error both ways: the failed request sets it in the state and the alert shows it,
// then the alert's button clears it from the state.
TEST_F(HomeTabView, ACancelledFolderDialogShowsTheAlertUntilOK) {
    ASSERT_NE(load(), nullptr);
    settle();
    m_harness->click(child(row("folderRow"), "requestButton"));
    // The request runs asynchronously, so its failure reaches the state, and the message the page,
    // only after this.
    settle();
    QQuickItem* message = row("folderErrorMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(m_setup->hasFolderError());
    EXPECT_EQ(message->property("text").toString(), QStringLiteral("Folder access was not granted."));

    m_harness->click(row("folderErrorDismiss"));
    settle();
    EXPECT_FALSE(m_setup->hasFolderError());
}

// Drawn in the palette the desktop has when it opens, also after the desktop changed its scheme while the
// page was open.
TEST_F(HomeTabView, TheFolderAlertDrawsInTheDesktopsPaletteAndItsTextAndButtonRead) {
    const QPalette saved = QGuiApplication::palette();
    for (const auto& row : SamplePalettes::changes()) {
        QGuiApplication::setPalette(row.atLoad);
        DesktopPalette::apply();
        ASSERT_NE(load(), nullptr);
        settle();
        // The palette changes after the page has loaded and before the alert opens, so colours
        // kept from loading would turn up among the faults.
        QGuiApplication::setPalette(row.atOpen);
        DesktopPalette::apply();
        // The loop variable hides the fixture's row(), hence the explicit this.
        m_harness->click(child(this->row("folderRow"), "requestButton"));
        settle();
        // The alert is a popup, which is a QObject but not an item, so row() could find its
        // contents but not the alert itself.
        QObject* alert = m_harness->root()->findChild<QObject*>(QStringLiteral("folderErrorAlert"));
        ASSERT_NE(alert, nullptr);
        // A popup counts as opened only once its opening transition has ended, so the colours are
        // not judged halfway through.
        ASSERT_TRUE(alert->property("opened").toBool()) << row.name;
        const QStringList faults = dialogPaletteFaults(*alert);
        EXPECT_TRUE(faults.isEmpty()) << row.name << ": " << faults.join(QStringLiteral("; ")).toStdString();
    }
    QGuiApplication::setPalette(saved);
}

TEST_F(HomeTabView, TheCompletedPageReplacesTheSetupPageByItselfOnceEverythingIsGranted) {
    // The automation status stays at notPrompted throughout. Only with the runner off does it not
    // count, so the page can complete without it.
    m_statuses->useAppleScriptRunner = false;
    ASSERT_NE(load(), nullptr);
    settle();
    ASSERT_NE(row("incompleteSetup"), nullptr);

    m_statuses->folder = SecurityScopedFolderBookmarkStatus::granted();
    m_statuses->accessibility = ShortcutsInspectorStatus::monitoring();
    // One second is permissionCheckInterval, so the next periodic read falls due and picks up the
    // two new statuses. Nothing is clicked: the page has to change through that read alone.
    m_clock->advance(1);
    m_harness->settle();
    // A null result means the setup page was removed, not merely hidden, since row() would still
    // find a hidden one.
    EXPECT_EQ(row("incompleteSetup"), nullptr);
    ASSERT_NE(row("setupCompleted"), nullptr);
    // Nothing left to clean up: no list.
    EXPECT_FALSE(shows(row("cleanupList")));
    EXPECT_TRUE(shows(row("instructions")));
}

TEST_F(HomeTabView, ACleanUpRowOpensItsWorkflowInTheEditorAndAGoneOneNothing) {
    // The clean-up list belongs to the completed page, so everything required has to be granted
    // first.
    m_statuses->useAppleScriptRunner = false;
    m_statuses->folder = SecurityScopedFolderBookmarkStatus::granted();
    m_statuses->accessibility = ShortcutsInspectorStatus::idle();
    // The lookup set up in load() does not know "gone". The other id has a space and a slash, both
    // of which must be escaped in the URL.
    AppState::shared().setWorkflowsWithTaggerActions(
        {TaggedWorkflow{1, QStringLiteral("gone"), QStringLiteral("Deleted Meanwhile"), {}, {}},
         TaggedWorkflow{2, QStringLiteral("A B/C"), QStringLiteral("Resize Images"), {}, {}}});
    ASSERT_NE(load(), nullptr);
    settle();
    ASSERT_TRUE(shows(row("cleanupList")));
    const QList<QQuickItem*> rows = m_harness->findAll(QStringLiteral("cleanupRow"));
    ASSERT_EQ(rows.size(), 2);

    // The lookup returns nothing for this row, so open() stops before making a URL. The next click
    // then has to produce the first and only entry, with "A B/C" written as A%20B%2FC.
    m_harness->click(rows[0]);
    EXPECT_TRUE(m_opener->openedURLs().isEmpty());
    m_harness->click(rows[1]);
    ASSERT_EQ(m_opener->openedURLs().size(), 1);
    EXPECT_EQ(m_opener->openedURLs().first().toString(QUrl::FullyEncoded),
              QStringLiteral("shortcuts://open-shortcut?id=A%20B%2FC&ref="));

    // The emptied list reaches the page through AppState's change signal, without a new load().
    AppState::shared().setWorkflowsWithTaggerActions({});
    m_harness->settle();
    EXPECT_FALSE(shows(row("cleanupList")));
}

// The setup and the how-to send nobody to another system's settings, programs or menu bar; the
// accessibility step says what its button turns on here and how to turn it off.
TEST_F(HomeTabView, TheSetupAndTheHowToSpeakOfThisDesktop) {
    const QStringList otherSystem{QStringLiteral("macOS"),           QStringLiteral("Mac"),
                                  QStringLiteral("System Settings"), QStringLiteral("Privacy & Security"),
                                  QStringLiteral("Finder"),          QStringLiteral("Dock"),
                                  QStringLiteral("menu bar"),        QStringLiteral("Safari"),
                                  QStringLiteral("Raycast"),         QStringLiteral("Alfred")};
    // A missing view is recorded as a failure and read as empty text, so the checks that follow
    // fail instead of using a null pointer.
    const auto markdownOf = [this](const char* name) {
        QQuickItem* view = row(name);
        EXPECT_NE(view, nullptr) << name;
        return view ? view->property("markdown").toString() : QString();
    };
    ASSERT_NE(load(), nullptr);
    settle();
    const QString accessibility = markdownOf("accessibilityInstructions");
    EXPECT_TRUE(accessibility.contains(QStringLiteral("turns on your desktop's accessibility support")));
    EXPECT_TRUE(accessibility.contains(QStringLiteral("for all programs")));
    EXPECT_TRUE(accessibility.contains(QStringLiteral("To turn it off again")));
    // The bracket and parentheses are the end of a Markdown link, so this asks for a working link
    // target and not just the word somewhere in the text.
    EXPECT_TRUE(accessibility.contains(QStringLiteral("](setup-ax-permissions)")));
    const QString introduction = markdownOf("introduction");
    EXPECT_TRUE(introduction.contains(QStringLiteral("system tray app")));

    // The how-to is on the completed page, which takes a second load(). The two setup texts were
    // copied into strings before that, so they outlive the page they came from.
    m_statuses->useAppleScriptRunner = false;
    m_statuses->folder = SecurityScopedFolderBookmarkStatus::granted();
    m_statuses->accessibility = ShortcutsInspectorStatus::monitoring();
    ASSERT_NE(load(), nullptr);
    settle();
    const QString howTo = markdownOf("instructions");
    EXPECT_TRUE(howTo.contains(QStringLiteral("icon in the system tray")));
    EXPECT_TRUE(howTo.contains(QStringLiteral("](onboarding1)")) &&
                howTo.contains(QStringLiteral("](onboarding2)")));
    for (const QString& text : {accessibility, introduction, howTo}) {
        for (const QString& word : otherSystem) {
            // Matches whole words only, so "Mac" is not found in "Machine" nor "Dock" in "Docker".
            // The word is escaped because it becomes part of a pattern.
            EXPECT_FALSE(text.contains(
                QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(word)))))
                << word.toStdString() << " in: " << text.toStdString();
        }
    }
}

TEST_F(HomeTabView, ALongCleanUpListCreatesOnlyTheRowsInSightAndUpdatesThemInPlace) {
    m_statuses->useAppleScriptRunner = false;
    m_statuses->folder = SecurityScopedFolderBookmarkStatus::granted();
    m_statuses->accessibility = ShortcutsInspectorStatus::idle();
    QList<TaggedWorkflow> workflows;
    for (int index = 0; index < 1700; ++index) {
        workflows.append(
            {index, QStringLiteral("id-%1").arg(index), QStringLiteral("Workflow %1").arg(index), {}, {}});
    }
    AppState::shared().setWorkflowsWithTaggerActions(workflows);
    ASSERT_NE(load(), nullptr);
    settle();
    ASSERT_TRUE(shows(row("cleanupList")));
    // The search may also return rows the view holds but does not show, and not in their order on
    // screen. Filtering by visibility and sorting by y gives a list whose first entry is the top
    // row.
    const auto rowsInSight = [this] {
        QList<QQuickItem*> rows = m_harness->findAll(QStringLiteral("cleanupRow"));
        rows.removeIf([](const QQuickItem* item) { return !item->isVisible(); });
        std::sort(rows.begin(), rows.end(),
                  [](const QQuickItem* a, const QQuickItem* b) { return a->y() < b->y(); });
        return rows;
    };
    const QList<QQuickItem*> before = rowsInSight();
    // The two bounds belong together: more than three rows shows that the list is filled, and
    // fewer than 40 that the view does not make a row for each workflow.
    ASSERT_GT(before.size(), 3);
    EXPECT_LT(before.size(), 40) << "rows made for 1,700 workflows";
    EXPECT_EQ(
        QmlHarness::findBelow(before.first(), QStringLiteral("cleanupTitle"))->property("text").toString(),
        QStringLiteral("Workflow 0"));

    // A renamed first workflow, one gone from sight below and one more at the end: the rows stay and the
    // first shows its new title.
    QSignalSpy resets(m_cleanup.get(), &QAbstractItemModel::modelReset);
    // The id stays "id-0", so the model has to treat this as the same row with another title.
    workflows[0].title = QStringLiteral("Renamed");
    workflows.removeAt(1000);
    workflows.append({1700, QStringLiteral("id-1700"), QStringLiteral("Workflow 1700"), {}, {}});
    AppState::shared().setWorkflowsWithTaggerActions(workflows);
    m_harness->settle();
    // A model reset would make the view throw away its rows and build them again.
    EXPECT_EQ(resets.count(), 0);
    // 1,700 less the one removed plus the one appended is 1,700 again.
    EXPECT_EQ(m_cleanup->count(), 1700);
    // Compares pointers, so the very same items must still be there in the same order; new rows
    // that merely look alike would fail.
    EXPECT_EQ(rowsInSight(), before);
    EXPECT_EQ(
        QmlHarness::findBelow(before.first(), QStringLiteral("cleanupTitle"))->property("text").toString(),
        QStringLiteral("Renamed"));
}
