/*
 * Gathers the catalogue of screens: QML text with a name, a state and a size, plus a function that
 * builds the model where the view needs one. Plain views are wrapped by inPane and complete in
 * their text. Views with models declare a required property "feature", which the function fills
 * when it is called, not when the list is built. Those models run on in-memory settings, fakes,
 * preview dependencies and a fixed moment, so a picture doesn't depend on the user's own settings
 * or the clock. The settings, migration and recorder screens share settingsModel, which must apply
 * the prepared settings before it builds anything that reads them.
 */
#include "ScreenCatalogue.h"

#include <memory>

#include <QFile>

#include "Concurrency/Sleep.h"
#include "Platform/HotKeys/FakeHotKeyGrabber.h"
#include "Platform/HotKeys/HotKeyRegistry.h"
#include "Platform/LoginItems/FakeLoginItems.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Reducer/Store.h"
#include "Reducer/Tests/Example/CopyLinkModel.h"
#include "UI/MainWindow/AboutPageModel.h"
#include "UI/MainWindow/RootViewTabInfo.h"
#include "UI/MainWindow/SettingsTab/SettingsPageModel.h"
#include "UI/MainWindow/SettingsTab/StaticMigrationStatusSource.h"
#include "tools/screens/MainWindowScreens.h"
#include "tools/screens/PanelSectionScreens.h"
#include "tools/screens/UpdateWindowScreens.h"
#include "tools/screens/VantryScreens.h"

namespace {

QByteArray markdownSample() {
    // The leading ":/" names a Qt resource, so the sample is read from what was built into the
    // program and not from a folder on disk.
    QFile file(QStringLiteral(":/screens/MarkdownSample.md"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A pane in the window colour around the view, as a window would show it.
QByteArray inPane(const QByteArray& imports, const QByteArray& body) {
    // Takes whole import lines, so a body can bring in several modules. The padding explains the
    // widths used in the catalogue: a view of 568 plus 2 * 16 fills a screen of 600, 368 fills 400
    // and 268 fills 300.
    return "import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Layouts\n" + imports +
           "\nPane { padding: 16\n" + body + "\n}\n";
}

// The theme is the name of a LocalizedMarkdown property and goes into the QML unquoted, as an
// expression. A misspelt name is not noticed by the C++ compiler.
QByteArray markdownScreen(const char* theme) {
    QByteArray escaped = markdownSample();
    // Backslashes are doubled first. Done last, that step would also double the ones added for
    // quotes, turning \" into \\" and ending the QML string early. A line break becomes a
    // backslash and an n, which QML reads back as a line break.
    escaped.replace('\\', "\\\\").replace('"', "\\\"").replace('\n', "\\n");
    return inPane("import Plinth.MarkdownExtensions", "MarkdownView { width: 568; theme: LocalizedMarkdown." +
                                                          QByteArray(theme) + "; markdown: \"" + escaped +
                                                          "\" }");
}

QByteArray symbolsScreen() {
    // The 22 names fill two columns row by row, so 11 rows; a longer list may need more than the
    // catalogue's height of 420. The last name is there to show what an unknown symbol looks like.
    return inPane("import Plinth.CustomViews", R"(
Grid { columns: 2; columnSpacing: 12; rowSpacing: 6
  Repeater {
    model: ["app.fill", "arrow.clockwise", "arrow.down.circle", "arrow.triangle.2.circlepath",
            "arrow.up.right.square", "checkmark", "checkmark.circle", "doc.on.clipboard",
            "exclamationmark.triangle", "gear", "globe", "house", "info.circle", "laurel.leading",
            "laurel.trailing", "paperplane", "questionmark.circle", "safari", "sparkles", "star.fill",
            "trash", "no.such.symbol"]
    delegate: Row { required property string modelData; spacing: 6
      Symbol { systemName: parent.modelData; font.pixelSize: 18 }
      Label { text: parent.modelData; anchors.verticalCenter: parent.verticalCenter } } } })");
}

QByteArray disclosureScreen(bool expanded) {
    return inPane(
        "import Plinth.CustomViews",
        QByteArray("TitleClickableDisclosureGroup { width: 368; expanded: ") + (expanded ? "true" : "false") +
            "; title: \"**Why** does Quillet need this?\"; mdContent: \"Quillet reads your workflows "
            "from the *Shortcuts* folder.\\n\\nIt never changes them.\" }");
}

// The example feature's view over a store in the preview context, so nothing reaches the clipboard.
Screen copyLinkScreen(const QString& state, bool copied) {
    const QByteArray qml = "import QtQuick.Controls\nimport Reducer.Tests.Example\n"
                           "Pane { id: pane; padding: 16; required property CopyLinkModel feature\n"
                           "  CopyLinkView { width: 368; model: pane.feature } }\n";
    return {QStringLiteral("copy-link"), state, {400, 72}, qml, [copied](QObject* owner) {
                // The copied state is set directly in the store, so the picture needs no copy
                // action to get there.
                auto store = std::make_shared<Reducer::Store<CopyLink::State, CopyLink::Action>>(
                    CopyLink::State{QStringLiteral("quillet://run-workflow?name=Tag%20Photos"), copied},
                    CopyLink::reduce, Reducer::DependencyValues(Reducer::DependencyContext::preview));
                return QVariantMap{{QStringLiteral("feature"),
                                    QVariant::fromValue<QObject*>(new CopyLinkModel(store, owner))}};
            }};
}

// A tab's page is drawn at the size of the window that shows it.
QSize windowSize(RootViewTab tab) {
    // The size is taken from the tab's own description, so the pictures follow when a tab's
    // preferred size changes.
    const RootViewTabInfo info = tabInfo(tab, true);
    return {info.preferredWidth, info.preferredHeight};
}

// A moment the settings screens are drawn at, so relative dates read the same every time.
const QDateTime settingsMoment(QDate(2026, 12, 17), QTime(15, 30), Qt::UTC);

MigrationStatusSnapshot migrationSnapshot(TaggerActionMigrationStatus status) {
    MigrationStatusSnapshot snapshot;
    snapshot.status = status;
    snapshot.statistics = TaggerActionMigrationStatistics::fresh();
    auto& counters = snapshot.statistics;
    // Each case fills in just what differs from fresh statistics, and the cases are listed without
    // a default so that a compiler can warn when a new status is not handled.
    switch (status) {
    case TaggerActionMigrationStatus::notStarted:
        break;
    case TaggerActionMigrationStatus::inProgress:
        snapshot.progress = 0.4;
        snapshot.progressMessage = TaggerActionMigrationProgressMessage::Kind::filteringExistingRecords;
        counters.totalWorkflowsFound = 12;
        counters.totalTagsFound = 17;
        break;
    case TaggerActionMigrationStatus::completed:
        counters.totalWorkflowsFound = 3;
        counters.totalTagsFound = 5;
        counters.validRecords = 5;
        counters.successfullyMigrated = 5;
        break;
    case TaggerActionMigrationStatus::failed:
        // The reason matches the text that migrationScreen stores as the last error, so the card
        // tells one story. The counters add up too: 1238 valid and 2 invalid records make the 1240
        // tags, and 1200 migrated and 38 failed make the 1238 valid ones.
        snapshot.progressMessage = TaggerActionMigrationProgressMessage::failed(QStringLiteral("disk full"));
        counters.totalWorkflowsFound = 1234;
        counters.totalTagsFound = 1240;
        counters.validRecords = 1238;
        counters.invalidRecords = 2;
        counters.successfullyMigrated = 1200;
        counters.failed = 38;
        break;
    }
    return snapshot;
}

// The settings page over preview values: settings in memory, a window system and login items of its own.
SettingsPageModel* settingsModel(QObject* owner, const std::function<void(Platform::UserDefaults&)>& prepare,
                                 TaggerActionMigrationStatus status) {
    // A new store is made for each model, so what one screen sets doesn't reach another.
    auto defaults = Platform::UserDefaults::inMemory();
    // Calling an empty std::function throws, and callers pass {} when the defaults will do. The
    // settings are written before the registry and the model are constructed, so both start from
    // them.
    if (prepare) {
        prepare(*defaults);
    }
    // The registry gets the same defaults object as the model, so a hot key stored by prepare is
    // seen by both. The locale and the clock are fixed as well, which keeps the wording of dates
    // the same on all machines.
    return new SettingsPageModel(
        {defaults,
         std::make_shared<Platform::HotKeyRegistry>(defaults,
                                                    std::make_unique<Platform::FakeHotKeyGrabber>()),
         std::make_shared<Platform::FakeLoginItems>(), QString(),
         std::make_shared<StaticMigrationStatusSource>(migrationSnapshot(status)),
         QLocale(QLocale::English, QLocale::UnitedStates), [] { return settingsMoment; }},
        owner);
}

Screen settingsScreen(const QString& state, std::function<void(Platform::UserDefaults&)> prepare,
                      TaggerActionMigrationStatus status = TaggerActionMigrationStatus::notStarted) {
    const QByteArray qml = "import QtQuick.Controls\nimport UI.MainWindow.SettingsTab\n"
                           "Pane { id: pane; padding: 0; required property SettingsPageModel feature\n"
                           "  SettingsPage { anchors.fill: parent; model: pane.feature } }\n";
    // Both prepare and status are captured by value, because the model is built after this
    // function has returned.
    return {QStringLiteral("settings"), state, windowSize(RootViewTab::settings), qml,
            [prepare, status](QObject* owner) {
                return QVariantMap{{QStringLiteral("feature"),
                                    QVariant::fromValue<QObject*>(settingsModel(owner, prepare, status))}};
            }};
}

// The migration card; with `confirming`, the re-run's confirmation is open over it.
Screen migrationScreen(const QString& state, TaggerActionMigrationStatus status, bool withError,
                       bool confirming = false) {
    // The property holds the whole settings model and the card is bound to its migration part, so
    // settingsModel can be used here unchanged.
    const QByteArray qml = "import QtQuick.Controls\nimport UI.MainWindow.SettingsTab\n"
                           "Pane { id: pane; padding: 16; required property SettingsPageModel feature\n"
                           "  MigrationStatusView { width: 548; model: pane.feature.migration } }\n";
    return {QStringLiteral("migration-status"),
            state,
            {580, 300},
            qml,
            [status, withError, confirming](QObject* owner) {
                const auto prepare = [withError](Platform::UserDefaults& defaults) {
                    // One day before the fixed moment, so 16 December 2026 at 15:30 UTC. It is
                    // measured from settingsMoment because the model's clock returns that too.
                    defaults.set(settingsMoment.addDays(-1), QStringLiteral("lastMigrationAttempt"));
                    if (withError) {
                        defaults.set(QStringLiteral("Migration failed: disk full"),
                                     QStringLiteral("lastMigrationError"));
                    }
                };
                SettingsPageModel* model = settingsModel(owner, prepare, status);
                // The confirmation is opened by asking the model for a re-run, as it is not part
                // of the settings or the snapshot. The model therefore has to exist first.
                if (confirming) {
                    model->migration()->requestRerun();
                }
                return QVariantMap{{QStringLiteral("feature"), QVariant::fromValue<QObject*>(model)}};
            }};
}

// The menu hot key's recorder while recording, after the user pressed a bare key when refused is set.
Screen recorderScreen(const QString& state, bool refused) {
    const QByteArray qml = "import QtQuick.Controls\nimport Platform.HotKeys.Recorder\n"
                           "Pane { id: pane; padding: 16; required property HotKeyRecorderModel feature\n"
                           "  HotKeyRecorder { width: 368; model: pane.feature } }\n";
    return {QStringLiteral("hot-key-recorder"), state, {400, 110}, qml, [refused](QObject* owner) {
                // The recorder belongs to a settings model with no prepared settings. That model
                // is built with the owner, and the recorder alone is passed to the QML.
                HotKeyRecorderModel* recorder =
                    settingsModel(owner, {}, TaggerActionMigrationStatus::notStarted)->hotKeyRecorder();
                // Recording has to start before a key is pressed, or there would be no recording
                // for the press to act on. K without a modifier is the bare key that gets refused;
                // Control by itself is just the beginning of a combination, so the recorder is
                // still waiting.
                recorder->startRecording();
                if (refused) {
                    recorder->press(Qt::Key_K, Qt::NoModifier);
                } else {
                    recorder->press(Qt::Key_Control, Qt::NoModifier);
                }
                return QVariantMap{{QStringLiteral("feature"), QVariant::fromValue<QObject*>(recorder)}};
            }};
}

Screen aboutScreen(const QString& state, bool withLinks, bool contacting) {
    const QByteArray qml = "import QtQuick.Controls\nimport UI.MainWindow\n"
                           "Pane { id: pane; padding: 0; required property AboutPageModel feature\n"
                           "  AboutPage { anchors.fill: parent; model: pane.feature } }\n";
    return {QStringLiteral("about"), state, windowSize(RootViewTab::about), qml,
            [withLinks, contacting](QObject* owner) {
                // Without links the structure stays as default-made, which gives the page with no
                // addresses.
                AboutLinks links;
                if (withLinks) {
                    // The addresses are matched to fields by position and all are strings, so
                    // reordering the fields of AboutLinks would mix them up without a compile
                    // error.
                    links = {QStringLiteral("https://example.com/history"),
                             QStringLiteral("https://example.com/thanks"),
                             QStringLiteral("https://example.com/privacy"),
                             QStringLiteral("https://example.com/"),
                             QStringLiteral("https://example.com/bluesky"),
                             QStringLiteral("https://example.com/mastodon"),
                             QStringLiteral("https://example.com/maker")};
                }
                // A report that never finishes keeps the contact button busy for the picture.
                auto* model = new AboutPageModel(
                    links, []() -> Concurrency::Task<void> { co_await Concurrency::sleep(3600); }, owner);
                // The contact is started before the model is handed over, so the page is busy from
                // its first frame.
                if (contacting) {
                    model->contactAuthor();
                }
                return QVariantMap{{QStringLiteral("feature"), QVariant::fromValue<QObject*>(model)}};
            }};
}

} // namespace

QList<Screen> ScreenCatalogue::all() {
    // Screens that share a name are told apart by their state. Building the list makes no models,
    // but it does call panelSectionScreens, which puts the sample applications in the process's
    // shared catalogue.
    return QList<Screen>{
               {QStringLiteral("markdown-sample"),
                QStringLiteral("localized-theme"),
                {600, 800},
                markdownScreen("theme")},
               {QStringLiteral("markdown-sample"),
                QStringLiteral("base-theme"),
                {600, 720},
                markdownScreen("baseTheme")},
               {QStringLiteral("symbols"), QStringLiteral("all"), {460, 420}, symbolsScreen()},
               {QStringLiteral("gold-symbol-in-laurels"),
                QStringLiteral("star"),
                {300, 68},
                inPane(
                    "import Plinth.CustomViews",
                    "GoldSymbolInLaurels { width: 268; systemName: \"star.fill\"; label: \"Top rated\" }")},
               {QStringLiteral("ref-link"),
                QStringLiteral("default"),
                {300, 56},
                inPane("import Plinth.CustomViews",
                       "RefLink { title: \"Visit the website\"; url: \"https://example.com\" }")},
               {QStringLiteral("show-in-debug-only"),
                QStringLiteral("shown"),
                {300, 90},
                inPane("import Plinth.CustomViews",
                       "ColumnLayout { Label { text: \"Above\" } ShowInDebugOnly { shown: true; Label { "
                       "text: \"Debug "
                       "only\"; color: \"firebrick\" } } Label { text: \"Below\" } }")},
               {QStringLiteral("show-in-debug-only"),
                QStringLiteral("hidden"),
                {300, 90},
                inPane("import Plinth.CustomViews",
                       "ColumnLayout { Label { text: \"Above\" } ShowInDebugOnly { shown: false; Label { "
                       "text: \"Debug "
                       "only\"; color: \"firebrick\" } } Label { text: \"Below\" } }")},
               {QStringLiteral("title-clickable-disclosure-group"),
                QStringLiteral("collapsed"),
                {400, 64},
                disclosureScreen(false)},
               {QStringLiteral("title-clickable-disclosure-group"),
                QStringLiteral("expanded"),
                {400, 160},
                disclosureScreen(true)},
               copyLinkScreen(QStringLiteral("default"), false),
               copyLinkScreen(QStringLiteral("copied"), true),
               settingsScreen(QStringLiteral("defaults"), {}),
               settingsScreen(
                   QStringLiteral("recorded-hot-key"),
                   [](Platform::UserDefaults& defaults) {
                       // Stores Ctrl+Alt+K in the form and under the key that the registry uses
                       // for the "showWorkflowMenu" hot key. settingsModel runs this before it
                       // creates the registry, so the page opens with the key already recorded.
                       defaults.set(
                           Platform::HotKeyBinding{Qt::Key_K, Qt::ControlModifier | Qt::AltModifier}
                               .defaultsValue(),
                           Platform::HotKeyRegistry::defaultsKey(QStringLiteral("showWorkflowMenu")));
                       defaults.set(false, QStringLiteral("showHints"));
                       defaults.set(true, QStringLiteral("useAppleScriptWorkflowRunner"));
                       defaults.set(QStringLiteral("title"), QStringLiteral("runWorkflowLinkFormat"));
                       // Two hours before the fixed moment, so 13:30 UTC on the same day, whereas
                       // the migration screens use the day before.
                       defaults.set(settingsMoment.addSecs(-2 * 3600),
                                    QStringLiteral("lastMigrationAttempt"));
                   },
                   TaggerActionMigrationStatus::completed),
               migrationScreen(QStringLiteral("not-started"), TaggerActionMigrationStatus::notStarted, false),
               migrationScreen(QStringLiteral("in-progress"), TaggerActionMigrationStatus::inProgress, false),
               migrationScreen(QStringLiteral("completed"), TaggerActionMigrationStatus::completed, false),
               migrationScreen(QStringLiteral("failed"), TaggerActionMigrationStatus::failed, true),
               migrationScreen(QStringLiteral("rerun-confirmation"), TaggerActionMigrationStatus::completed,
                               false, true),
               recorderScreen(QStringLiteral("recording"), false),
               recorderScreen(QStringLiteral("refused-bare-key"), true),
               aboutScreen(QStringLiteral("all-links"), true, false),
               aboutScreen(QStringLiteral("no-addresses"), false, false),
               aboutScreen(QStringLiteral("contacting"), true, true),
               {QStringLiteral("build-tag"),
                QStringLiteral("development"),
                {300, 60},
                inPane("import DesktopUI", "Item { implicitWidth: 268; implicitHeight: 28; PreparedBuildTag "
                                           "{ shown: true; anchors.right: "
                                           "parent.right } }")},
           } +
           mainWindowScreens() + panelSectionScreens() + updateWindowScreens() +
           releaseNotesAndUpdateScreens();
}
