/*
 * Describes the floating panel and its sections as screens: a name, a state, a size, QML text and,
 * where the view needs a model, a function that makes that model later. The states are plain
 * values filled in here, and the functions put them in a store with preview dependencies and hand
 * its model back under the key "feature", the required property the QML text declares. Two things
 * are shared by the whole process: the installed-app catalogue, which prepareSamples replaces
 * before tags are sorted or models built, and the standard user defaults, which the run link
 * screens write.
 */
#include "PanelSectionScreens.h"

#include <memory>

#include <QTimeZone>

#include "Intents/InstalledAppCatalogue.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Reducer/Store.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/FloatingPanelModel.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/RunWorkflowLinkModel.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/TagSorter.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/WorkflowTaggingModel.h"

using namespace Qt::StringLiterals;

namespace {

// One id serves the tags, the feature states and the QML text, so they all speak of the same
// workflow. It holds just hex digits and hyphens, so it can go between quotes in QML without
// escaping.
const QString workflowID = u"6F1C2A4E-1111-4D2B-9C3A-0123456789AB"_s;
constexpr int panelWidth = 280;

// Screens name applications of their own, whatever this machine has.
void prepareSamples() {
    // A static's initialiser runs once per process, on the first call, so later calls leave the
    // shared catalogue as it is. The screen lists and the model functions can therefore all call
    // this, in whatever order they run.
    static const bool prepared = [] {
        InstalledAppCatalogue::setShared(std::make_shared<InstalledAppCatalogue>(
            [] {
                return QList<InstalledApp>{InstalledApp(u"org.gnome.TextEditor"_s, u"Text Editor"_s),
                                           InstalledApp(u"firefox-esr"_s, u"Firefox ESR"_s),
                                           InstalledApp(u"org.gnome.Nautilus"_s, u"Files"_s)};
            },
            [] { return QList<InstalledApp>{}; }));
        return true;
    }();
    (void)prepared;
}

// The import is a bare module name, as the keyword is added here. The body may refer to the root
// by its id: pane.availableWidth is the width less the padding on both sides, so 280 - 2 * 12 =
// 256 in a panel-wide screen.
QByteArray pane(const QByteArray& import, const QByteArray& body) {
    return "import QtQuick\nimport QtQuick.Controls\nimport " + import + "\nPane { id: pane; padding: 12\n" +
           body + "\n}\n";
}

// An absent submenu is not the same value as an empty one, and the samples contain both. The two
// times are equal and fixed in UTC, so a sample tag doesn't vary with the machine's clock or time
// zone.
WorkflowTag tag(qint64 id, std::optional<QString> target, std::optional<QString> submenu) {
    const QDateTime at(QDate(2025, 5, 6), QTime(7, 8, 9), QTimeZone::utc());
    return {id, workflowID, 7, std::move(target), std::move(submenu), at, at};
}

// The tag editor in the given state; the view's load on appearing is left out so the state stays as drawn.
Screen taggingScreen(const QString& state, int height, WorkflowTaggingFeature::State featureState) {
    using namespace WorkflowTaggingFeature;
    const QByteArray qml =
        pane("ShortcutsEditorUI.FloatingWorkflowPanel.Tagging",
             "required property WorkflowTaggingModel feature\n"
             "WorkflowTaggingView { width: pane.availableWidth; model: pane.feature; workflowID: \"" +
                 workflowID.toUtf8() + "\" }");
    // The state is captured by value because the function runs after this one has returned.
    return {u"workflow-tagging"_s, state, {panelWidth, height}, qml, [featureState](QObject* owner) {
                prepareSamples();
                // The captured state is const inside the lambda, so a copy takes the workflow id.
                // Callers can leave the id out of their states.
                State initial = featureState;
                initial.workflowID = workflowID;
                auto store = std::make_shared<Reducer::Store<State, Action>>(
                    initial,
                    [](State& current, const Action& action) {
                        // Loading would replace the tags, error or form set up by the caller, so
                        // it changes nothing and starts no effect. Other actions reach the
                        // feature's own reducer.
                        if (std::holds_alternative<LoadInitialData>(action)) {
                            return Reducer::Effect<Action>::none();
                        }
                        return reduce(current, action);
                    },
                    Reducer::DependencyValues(Reducer::DependencyContext::preview));
                return QVariantMap{
                    {u"feature"_s, QVariant::fromValue<QObject*>(new WorkflowTaggingModel(store, owner))}};
            }};
}

QList<Screen> taggingScreens() {
    using WorkflowTaggingFeature::State;
    // The sample catalogue has to be in place before the sort, whose order depends on which
    // applications count as installed.
    prepareSamples();
    // In the order the editor lists them; an application no longer installed is filed as global.
    const std::vector<WorkflowTag> tags = TagSorterKey::liveValue().sort(
        {tag(1, std::nullopt, std::nullopt), tag(2, u"firefox-esr"_s, u"Research"_s),
         tag(3, u"org.gnome.texteditor"_s, QString()), tag(4, u"com.example.uninstalled"_s, std::nullopt)});
    State noTags;
    State withForm;
    withForm.currentTags = tags;
    withForm.isAddingNewTag = true;
    withForm.selectedApp = InstalledApp(u"org.gnome.TextEditor"_s, u"Text Editor"_s);
    withForm.submenuText = u"Writing"_s;
    State deleting;
    deleting.currentTags = tags;
    // The id must be that of a tag in the list: 3 is the text editor's tag with the empty submenu.
    deleting.deletingTagID = 3;
    deleting.isLoading = true;
    State error;
    // The form below repeats this tag's application and submenu, so the list itself shows the
    // duplicate that the message speaks of.
    error.currentTags = {tag(2, u"firefox-esr"_s, u"Research"_s)};
    error.isAddingNewTag = true;
    error.submenuText = u"Research"_s;
    error.selectedApp = InstalledApp(u"firefox-esr"_s, u"Firefox ESR"_s);
    error.errorMessage = u"This tag already exists"_s;
    State readOnly;
    readOnly.currentTags = tags;
    readOnly.isReadOnly = true;
    State loadFailed;
    loadFailed.errorMessage = u"Failed to load workflow tags: Quillet couldn't connect to its database."_s;
    // An old tag's submenu with control characters and a very long one, among thousands.
    State manyTags;
    // The length is given because the text ends in a nul that counts: 8 units up to the "m", 5 for
    // " and ", 3 for "nul" and 1 for the nul make 17. Without it, reading would stop before the
    // nul.
    manyTags.currentTags = {tag(1, u"firefox-esr"_s, QString::fromUtf16(u"Esc\u001B[31m and nul\0", 17)),
                            tag(2, std::nullopt, QString(5000, u'7'))};
    // Ids 3 to 10000 add 9998 tags to the two above, which makes ten thousand. They are appended
    // as they are, without going through the sorter.
    for (qint64 id = 3; id <= 10000; ++id) {
        manyTags.currentTags.push_back(tag(id, u"org.gnome.texteditor"_s, u"Submenu %1"_s.arg(id)));
    }
    return {
        taggingScreen(u"no-tags"_s, 140, noTags),        taggingScreen(u"tags-and-add-form"_s, 420, withForm),
        taggingScreen(u"deleting"_s, 260, deleting),     taggingScreen(u"duplicate-error"_s, 290, error),
        taggingScreen(u"load-error"_s, 180, loadFailed), taggingScreen(u"ten-thousand-tags"_s, 420, manyTags),
        taggingScreen(u"read-only"_s, 320, readOnly),
    };
}

Screen runLinkScreen(const QString& state, int height, bool copied, bool showHints) {
    const QByteArray qml = pane("ShortcutsEditorUI.FloatingWorkflowPanel",
                                "required property RunWorkflowLinkModel feature\n"
                                "RunWorkflowLinkView { width: pane.availableWidth; model: pane.feature }");
    return {u"run-workflow-link"_s, state, {panelWidth, height}, qml, [copied, showHints](QObject* owner) {
                prepareSamples();
                // The setting is written when the model is made, not when the list is built, and
                // before the model's constructor runs. The standard defaults are shared, so both
                // values are written explicitly; otherwise the false of "without-hints" would
                // carry over to a screen made after it.
                Platform::UserDefaults::standard()->set(showHints, RunWorkflowLinkModel::showHintsKey);
                using namespace RunWorkflowLinkFeature;
                auto store = std::make_shared<Reducer::Store<State, Action>>(
                    State{workflowID, copied}, reduce,
                    Reducer::DependencyValues(Reducer::DependencyContext::preview));
                return QVariantMap{
                    {u"feature"_s, QVariant::fromValue<QObject*>(new RunWorkflowLinkModel(store, owner))}};
            }};
}

// The whole panel in the given state, as its window shows it: as tall as its content, with the build badge of
// a development build or, for a clear view of the status dot under it, without. The view's own requests
// (observing the editor, loading the tags) are left out so the state stays as drawn.
Screen panelScreen(const QString& state, FloatingPanel::State panelState, bool badge = false) {
    // The width in this text repeats panelWidth and has to change along with it. The root passes
    // on the view's implicit height, which decides the picture's height since the size below gives
    // 0.
    const QByteArray qml =
        "import QtQuick\nimport ShortcutsEditorUI.FloatingWorkflowPanel\n"
        "Item { id: window; required property FloatingPanelModel feature; implicitHeight: "
        "view.implicitHeight\n"
        "FloatingPanelView { id: view; width: 280; height: implicitHeight; model: window.feature; "
        "buildTagShown: " +
        QByteArray(badge ? "true" : "false") + " } }\n";
    return {
        u"floating-panel"_s, state, {panelWidth, 0}, qml, [panelState](QObject* owner) {
            prepareSamples();
            using namespace FloatingPanel;
            const auto reducer = Feature::reducer();
            auto store = std::make_shared<Reducer::Store<State, Action>>(
                panelState,
                [reducer](State& current, const Action& action) {
                    // The panel's action is a variant that can hold a tagging action, itself a
                    // variant. get_if gives null for the panel's other actions, so the pointer is
                    // tested before the inner variant is looked at.
                    const auto* tagging = std::get_if<WorkflowTaggingFeature::Action>(&action);
                    if (std::holds_alternative<FloatingPanelFeature::StartObservingInspectorState>(action) ||
                        (tagging &&
                         std::holds_alternative<WorkflowTaggingFeature::LoadInitialData>(*tagging))) {
                        return Reducer::Effect<Action>::none();
                    }
                    return reducer(current, action);
                },
                Reducer::DependencyValues(Reducer::DependencyContext::preview));
            return QVariantMap{
                {u"feature"_s,
                 QVariant::fromValue<QObject*>(new FloatingPanelModel(
                     store, Reducer::DependencyValues(Reducer::DependencyContext::preview), owner))}};
        }};
}

QList<Screen> floatingPanelScreens() {
    using WorkflowTaggingFeature::State;
    prepareSamples();
    const auto monitoring = ShortcutsInspectorStatus::monitoring();
    const QString title = u"Morning Routine"_s;
    // Takes the tagging state by value and stamps the workflow id on the copy, so the panel, its
    // tag editor and its notice agree on the workflow while the caller's state stays untouched.
    const auto editing = [&](State tagging, bool hasTaggerActions = false) {
        tagging.workflowID = workflowID;
        return FloatingPanel::State{monitoring,
                                    workflowID,
                                    title,
                                    tagging,
                                    TaggerActionNoticeFeature::State{hasTaggerActions, workflowID},
                                    false};
    };
    const std::vector<WorkflowTag> tags = TagSorterKey::liveValue().sort(
        {tag(1, std::nullopt, std::nullopt), tag(2, u"firefox-esr"_s, u"Research"_s),
         tag(3, u"org.gnome.texteditor"_s, QString())});
    State noTags;
    State withForm;
    withForm.currentTags = tags;
    withForm.isAddingNewTag = true;
    withForm.selectedApp = InstalledApp(u"org.gnome.TextEditor"_s, u"Text Editor"_s);
    withForm.submenuText = u"Writing"_s;
    State deleting;
    deleting.currentTags = tags;
    // Tag 2 is the Firefox one, which is in the list sorted above.
    deleting.deletingTagID = 2;
    deleting.isLoading = true;
    State withTags;
    withTags.currentTags = tags;
    State readOnly;
    readOnly.currentTags = tags;
    readOnly.isReadOnly = true;
    // A default-made panel state stands for no workflow being edited, and is used twice to show
    // the panel with and without the badge. The error state has a workflow and title but no
    // tagging or notice state.
    return {
        panelScreen(u"not-editing"_s, FloatingPanel::State{}),
        panelScreen(u"development-build"_s, FloatingPanel::State{}, true),
        panelScreen(u"no-tags"_s, editing(noTags)),
        panelScreen(u"tags-and-add-form"_s, editing(withForm)),
        panelScreen(u"deleting"_s, editing(deleting)),
        panelScreen(u"legacy-notice"_s, editing(withTags, true)),
        panelScreen(u"read-only"_s, editing(readOnly)),
        panelScreen(u"error"_s,
                    FloatingPanel::State{ShortcutsInspectorStatus::error(u"The editor stopped answering"_s),
                                         workflowID, title, std::nullopt, std::nullopt, false}),
    };
}

} // namespace

QList<Screen> panelSectionScreens() {
    QList<Screen> screens = taggingScreens();
    screens.append(runLinkScreen(u"default"_s, 150, false, true));
    screens.append(runLinkScreen(u"copied"_s, 150, true, true));
    screens.append(runLinkScreen(u"without-hints"_s, 64, false, false));
    // The notice's QML declares no required property, so this screen is given no model function.
    screens.append({u"tagger-action-notice"_s,
                    u"default"_s,
                    {panelWidth, 100},
                    pane("ShortcutsEditorUI.FloatingWorkflowPanel.TaggerActionNotice",
                         "TaggerActionNoticeView { width: pane.availableWidth }")});
    screens.append(floatingPanelScreens());
    return screens;
}
