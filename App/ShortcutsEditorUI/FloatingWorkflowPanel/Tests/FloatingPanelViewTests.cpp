/*
 * Checks what the QML panel shows, from the title and status dot to the workflow section and build
 * badge. The fixture runs the real feature in a store on test dependencies, puts a model over it
 * and hands that model to the view in a test window. Tests send actions to the store, and the
 * results are read back from the QML items by objectName. Effects run on a test clock, so settle()
 * has to follow a send before an item is read. A store of a test's own must be made before show(),
 * because the view receives a pointer to the current model.
 */
#include <memory>

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QQuickItem>
#include <QTextLayout>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "DesktopUI/Testing/QmlHarness.h"
#include "Reducer/Store.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/FloatingPanelModel.h"

// The QML module is linked in statically; without this import its plugin is not registered and the
// view cannot be loaded by module name.
Q_IMPORT_QML_PLUGIN(ShortcutsEditorUI_FloatingWorkflowPanelPlugin)

using namespace Qt::StringLiterals;
using namespace FloatingPanel;

namespace {

const QString A = u"4A5E1F1C-7B1D-4C38-9B51-2D8C0E7A6F10"_s;
const QString B = u"9C2D7E3B-0000-4C38-9B51-2D8C0E7A6F10"_s;
const QColor gray(0x8e, 0x8e, 0x93);
const QColor green(0x34, 0xc7, 0x59);
const QColor orange(0xff, 0x95, 0x00);

// The panel view over the real feature on test dependencies, fed the snapshots a test gives.
class FloatingPanelViewTest : public ::testing::Test {
protected:
    // An idle start for the tests that need nothing else; one that does calls makeStore() again,
    // which replaces both store and model.
    void SetUp() override { makeStore(State{}); }

    // The editor companion as the panel observes it: by default idle, else in the state the test gives.
    void makeStore(State initial, std::optional<InspectorSnapshot> companion = std::nullopt) {
        Reducer::DependencyValues dependencies(Reducer::DependencyContext::test);
        if (companion) {
            ShortcutsInspectorStateClient client = ShortcutsInspectorStateKey::testValue();
            // The closures hold their own copy of the snapshot, as they are called after
            // makeStore() has returned and its parameter is gone.
            client.status = [companion] { return companion->status; };
            client.activeShortcutsWindowIdentifier = [companion] { return companion->workflowID; };
            client.activeShortcutsWindowTitle = [companion] { return companion->windowTitle; };
            dependencies.set<ShortcutsInspectorStateKey>(client);
        }
        m_store = std::make_shared<Reducer::Store<State, Action>>(std::move(initial), Feature::reducer(),
                                                                  std::move(dependencies));
        // Made after the store, since the model is built over it; a second call would otherwise
        // leave the model on the former store.
        m_model = std::make_unique<FloatingPanelModel>(
            m_store, Reducer::DependencyValues(Reducer::DependencyContext::test));
    }

    void show(bool buildTagShown = true) {
        // The assertion's return leaves show() but not the calling test; the harness's QML errors
        // are printed with it.
        ASSERT_NE(m_harness.load(u"ShortcutsEditorUI.FloatingWorkflowPanel"_s, u"FloatingPanelView"_s,
                                 {{u"model"_s, QVariant::fromValue<QObject*>(m_model.get())},
                                  {u"buildTagShown"_s, buildTagShown}}),
                  nullptr)
            << m_harness.errors().toStdString();
        settle();
    }

    // Sends the reading straight to the reducer, as if the observation had delivered it, so a test
    // needs no companion to change what the panel shows.
    void snapshot(ShortcutsInspectorStatus status, std::optional<QString> workflowID, const QString& title) {
        m_store->send(
            FloatingPanelFeature::InspectorStateChanged{{std::move(status), std::move(workflowID), title}});
        settle();
    }

    void detectTaggerActions(const QString& workflowID) {
        m_store->send(TaggerActionNoticeFeature::Action(
            TaggerActionNoticeFeature::TaggerActionsDetected{workflowID, true}));
        settle();
    }

    void settle() {
        // The clock goes first: the effects it runs may change the state, and the harness then
        // lets the view catch up with the result.
        m_clock->runUntilIdle();
        m_harness.settle();
    }

    QList<QQuickItem*> visibleItems(const QString& objectName) const {
        QList<QQuickItem*> shown;
        for (QQuickItem* item : m_harness.findAll(objectName)) {
            // An item is also invisible when an ancestor is hidden, so this counts what can be
            // seen and not merely what has been created.
            if (item->isVisible()) {
                shown << item;
            }
        }
        return shown;
    }
    // This and dot() need a view loaded by show(), as they use the found item without a check.
    QString title() const { return m_harness.find(u"panelTitle"_s)->property("text").toString(); }
    QColor dot() const { return m_harness.find(u"statusDot"_s)->property("color").value<QColor>(); }
    // Only the header: no section, so nothing below the title and its dot.
    void expectHeaderOnly() const {
        EXPECT_TRUE(visibleItems(u"workflowSection"_s).isEmpty());
        EXPECT_TRUE(visibleItems(u"divider"_s).isEmpty());
        // Stricter than the two checks above: the tag editor's heading and the run link's button
        // must not exist at all, even hidden.
        EXPECT_EQ(m_harness.find(u"heading"_s), nullptr);
        EXPECT_EQ(m_harness.find(u"copyButton"_s), nullptr);
    }

    // Members are destroyed in reverse order: the harness with its view goes before the model it
    // points to, then the store, and the clock last.
    Concurrency::TestClockScope m_clock;
    std::shared_ptr<Reducer::Store<State, Action>> m_store;
    std::unique_ptr<FloatingPanelModel> m_model;
    QmlHarness m_harness{QSize(280, 600)};
};

} // namespace

TEST_F(FloatingPanelViewTest, NotEditingShowsTheHeaderAloneWithShortcutsAndAGrayDot) {
    show();
    EXPECT_EQ(title(), u"Shortcuts"_s);
    EXPECT_EQ(dot(), gray);
    expectHeaderOnly();
    // Monitoring, but no workflow window in front.
    snapshot(ShortcutsInspectorStatus::monitoring(), std::nullopt, u"Shortcuts"_s);
    // The status alone turns the dot green; a section needs a workflow identifier as well.
    EXPECT_EQ(dot(), green);
    expectHeaderOnly();
}

// A title's control characters show as their pictures (ESC as ␛, NUL as ␀), which the desktop's
// fonts draw: no glyph of the title is a missing-glyph box.
TEST_F(FloatingPanelViewTest, ControlCharactersOfATitleShowAsPicturesTheFontsDraw) {
    show();
    snapshot(ShortcutsInspectorStatus::monitoring(), A, u"Esc\u001b Nul"_s + QChar(u'\0') + u" Del\u007f"_s);
    // A control code below 0x20 maps to U+2400 plus its value, so 0x1b gives U+241B and 0 gives
    // U+2400. DEL, 0x7f, lies outside that run and has its own picture, U+2421.
    ASSERT_EQ(title(), u"Esc\u241b Nul\u2400 Del\u2421"_s);
    // Laid out again in the label's own font, because a layout gives access to the glyphs and to
    // the fallback fonts they came from.
    QTextLayout layout(title(), m_harness.find(u"panelTitle"_s)->property("font").value<QFont>());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (const quint32 glyph : run.glyphIndexes()) {
            // Glyph index 0 is by convention a font's missing-glyph box.
            EXPECT_NE(glyph, 0u) << run.rawFont().familyName().toStdString();
            ++glyphs;
        }
    }
    // Spaces may draw nothing.
    EXPECT_GE(glyphs, title().size() - 2);
}

// The state is put into the store directly: in the other tests a snapshot of a new workflow is
// followed by its section, so sending one could not hold this moment in between.
TEST_F(FloatingPanelViewTest, AWorkflowWhoseChildrenAreNotYetThereShowsTheHeaderAlone) {
    // Observed as it is: the same workflow under the same status starts nothing.
    makeStore(State{ShortcutsInspectorStatus::monitoring(), A, u"Morning Routine"_s, std::nullopt,
                    std::nullopt, false},
              InspectorSnapshot{ShortcutsInspectorStatus::monitoring(), A, u"Morning Routine"_s});
    show();
    EXPECT_EQ(title(), u"Morning Routine"_s);
    EXPECT_EQ(dot(), green);
    expectHeaderOnly();
}

TEST_F(FloatingPanelViewTest, AnEditedWorkflowShowsTwoDividersAndThreeWithTheNotice) {
    show();
    snapshot(ShortcutsInspectorStatus::monitoring(), A, u"Morning Routine"_s);
    EXPECT_EQ(title(), u"Morning Routine"_s);
    EXPECT_EQ(dot(), green);
    EXPECT_EQ(visibleItems(u"workflowSection"_s).size(), 1);
    EXPECT_EQ(visibleItems(u"divider"_s).size(), 2);
    EXPECT_NE(m_harness.find(u"heading"_s), nullptr) << "the tag editor";
    EXPECT_NE(m_harness.find(u"copyButton"_s), nullptr) << "the run link";
    EXPECT_TRUE(visibleItems(u"taggerActionNotice"_s).isEmpty());

    // The notice brings a divider of its own, which makes the third.
    detectTaggerActions(A);
    EXPECT_EQ(visibleItems(u"divider"_s).size(), 3);
    const auto notice = visibleItems(u"taggerActionNotice"_s);
    ASSERT_EQ(notice.size(), 1);
    // The notice comes last.
    const QQuickItem* runLink = m_harness.find(u"copyButton"_s);
    // Scene coordinates give both items one origin whatever their parents; y grows downwards, so
    // the greater one is lower.
    EXPECT_GT(notice.first()->mapToScene({0, 0}).y(), runLink->mapToScene({0, 0}).y());
}

TEST_F(FloatingPanelViewTest, AnotherWorkflowGetsNewViewsAndItsOwnRunLink) {
    show();
    snapshot(ShortcutsInspectorStatus::monitoring(), A, u"Morning Routine"_s);
    detectTaggerActions(A);
    // Kept for its address alone and not dereferenced later, as the item may be gone once the
    // workflow changes.
    const QQuickItem* firstSection = visibleItems(u"workflowSection"_s).value(0);
    RunWorkflowLinkModel* firstLink = m_model->runWorkflowLink();
    ASSERT_NE(firstLink, nullptr);
    EXPECT_EQ(firstLink->state().workflowID, A);

    snapshot(ShortcutsInspectorStatus::monitoring(), B, u"Evening Routine"_s);
    const auto sections = visibleItems(u"workflowSection"_s);
    ASSERT_EQ(sections.size(), 1);
    // A different item shows that the section was built anew and not just refilled, so no input of
    // the former workflow can linger in it.
    EXPECT_NE(sections.first(), firstSection);
    ASSERT_NE(m_model->runWorkflowLink(), nullptr);
    EXPECT_EQ(m_model->runWorkflowLink()->state().workflowID, B);
    // The new workflow's notice waits for its own check.
    EXPECT_EQ(visibleItems(u"divider"_s).size(), 2);
}

TEST_F(FloatingPanelViewTest, AnErrorOrAMissingPermissionShowsTheHeaderAloneWithItsColour) {
    show();
    snapshot(ShortcutsInspectorStatus::monitoring(), A, u"Morning Routine"_s);
    // Workflow and title stay the same, so it is the status that takes the section away.
    snapshot(ShortcutsInspectorStatus::error(u"The editor stopped answering"_s), A, u"Morning Routine"_s);
    EXPECT_EQ(dot(), orange);
    EXPECT_EQ(title(), u"Morning Routine"_s);
    expectHeaderOnly();
    // With an empty title the panel falls back to its default one, even though a workflow
    // identifier is still given.
    snapshot(ShortcutsInspectorStatus::permissionDenied(), A, QString());
    EXPECT_EQ(dot(), QColor(0xff, 0x3b, 0x30));
    EXPECT_EQ(title(), u"Shortcuts"_s);
    expectHeaderOnly();
}

TEST_F(FloatingPanelViewTest, TheBuildBadgeSitsInTheTopRightCornerAndAReleaseBuildShowsNone) {
    show(true);
    const QQuickItem* badge = m_harness.find(u"preparedBuildTag"_s);
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    // The badge's own top right corner must land exactly on the root's, with no margin.
    EXPECT_EQ(badge->mapToScene({badge->width(), 0}), QPointF(m_harness.root()->width(), 0));

    // A second view over the same model, as the first one was loaded with the tag shown.
    QmlHarness release{QSize(280, 600)};
    ASSERT_NE(release.load(
                  u"ShortcutsEditorUI.FloatingWorkflowPanel"_s, u"FloatingPanelView"_s,
                  {{u"model"_s, QVariant::fromValue<QObject*>(m_model.get())}, {u"buildTagShown"_s, false}}),
              nullptr);
    const QQuickItem* none = release.find(u"preparedBuildTag"_s);
    EXPECT_FALSE(none->isVisible());
    // Hidden is not enough: the badge must take up no room either.
    EXPECT_EQ(none->width(), 0);
    EXPECT_EQ(none->height(), 0);
    // The inner tag may be left out altogether or merely hidden; both count as not shown.
    EXPECT_TRUE(release.find(u"buildTag"_s) == nullptr || !release.find(u"buildTag"_s)->isVisible());
}

TEST_F(FloatingPanelViewTest, ThePanelIsAsHighAsItsContentAndStartsObservingOnScreen) {
    show();
    QQuickItem* view = m_harness.root();
    EXPECT_EQ(view->implicitWidth(), 280);
    // Measured before a workflow arrives, so that the growth is compared with a real height and
    // not a fixed number.
    const qreal headerOnly = view->implicitHeight();
    EXPECT_GT(headerOnly, 0);
    snapshot(ShortcutsInspectorStatus::monitoring(), A, u"Morning Routine"_s);
    EXPECT_GT(view->implicitHeight(), headerOnly);
    EXPECT_LE(view->implicitHeight(), 600);
    // No test action starts the observation; showing the view has to do it.
    EXPECT_TRUE(m_store->state().isObservingInspectorState) << "the harness's window is on screen";
}

// Needs no fixture, since the colour comes from a static function of the status. Two errors, one
// without a message, show that the text does not affect the colour.
TEST(FloatingPanelModel, StatusColours) {
    const struct {
        ShortcutsInspectorStatus status;
        QColor colour;
    } cases[] = {
        {ShortcutsInspectorStatus::idle(), gray},
        {ShortcutsInspectorStatus::monitoring(), green},
        {ShortcutsInspectorStatus::permissionDenied(), QColor(0xff, 0x3b, 0x30)},
        {ShortcutsInspectorStatus::error(QString()), orange},
        {ShortcutsInspectorStatus::error(u"Bus gone"_s), orange},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(FloatingPanelModel::statusColor(example.status), example.colour)
            << example.status.description().toStdString();
    }
}
