#include <QCoreApplication>
#include <QLocale>
#include <QQuickItem>
#include <QTranslator>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "DesktopUI/Testing/QmlHarness.h"
#include "Vantry/VantryUI/ChangelogFullReleaseNotesLabel.h"
#include "Vantry/VantryUI/VantryUIStrings.h"

// Statically linked QML plugins must be imported by name, or the engine cannot resolve the modules
// that the snippets import.
Q_IMPORT_QML_PLUGIN(DesktopUIPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_CustomViewsPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_MarkdownExtensionsPlugin)
Q_IMPORT_QML_PLUGIN(Vantry_VantryUIPlugin)

namespace {

// The level-two heading and the list give the view two kinds of block; the tests look for the
// heading by its level.
const QString notes = QStringLiteral("## Quillet 1.1\n\n- Tags in the menu bar\n");

// The host application's own table, with one text of its own.
class HostTexts : public QTranslator {
public:
    // Matches on the source text alone and ignores the context. A null string tells Qt that this
    // table lacks the text, so the lookup ends with the source text itself, which is the key.
    QString translate(const char*, const char* sourceText, const char*, int) const override {
        return QByteArray(sourceText) == "host.releaseNotes" ? QStringLiteral("Everything that changed")
                                                             : QString();
    }
    // With no .qm data loaded the base class would call this translator empty, although
    // translate() has a text to give.
    bool isEmpty() const override { return false; }
};

class ChangelogViewTest : public ::testing::Test {
protected:
    // Members are built before this body, but QML is loaded only later in show(), so the view's
    // first texts already come from these tables.
    ChangelogViewTest() {
        VantryUIStrings::setModuleForTesting(QStringLiteral(QUILLET_VANTRY_UI_BUNDLE));
        QCoreApplication::installTranslator(&m_hostTexts);
    }
    ~ChangelogViewTest() override {
        QCoreApplication::removeTranslator(&m_hostTexts);
        VantryUIStrings::resetModuleForTesting();
    }

    // A view as a host writes it, counting the presses of its action when it gives one.
    QQuickItem* show(const QString& markdown, const char* fields) {
        // The fields are spliced into the QML source as they are, while the markdown travels as a
        // property and needs no quoting or escaping. presses is declared on the view itself so
        // that a function among the fields can count by its bare name.
        QQuickItem* view = m_harness.loadQml(
            QByteArray("import QtQuick\nimport Vantry.VantryUI\n"
                       "ChangelogView { property int presses: 0; width: 400; height: 300; ") +
                fields + " }\n",
            {{QStringLiteral("markdown"), markdown}});
        EXPECT_NE(view, nullptr) << m_harness.errors().toStdString();
        return view;
    }
    // Records a missing item by name and still returns null, since gtest's ASSERT macros do not
    // work in a function that returns a value.
    QQuickItem* item(const char* name) const {
        QQuickItem* found = m_harness.find(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    HostTexts m_hostTexts;
    // Declared after the translator, so the view is destroyed while m_hostTexts still exists.
    QmlHarness m_harness{QSize(400, 300)};
};

} // namespace

TEST_F(ChangelogViewTest, TheButtonsLabelIsTheHostsOwnTextOrTheModulesDefault) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const struct {
        ChangelogFullReleaseNotesLabel label;
        QLocale locale;
        QString shown;
    } cases[] = {
        {ChangelogFullReleaseNotesLabel::vantryDefault(), english, QStringLiteral("View Full Release Notes")},
        {ChangelogFullReleaseNotesLabel::vantryDefault(), german,
         QStringLiteral("Alle Versionshinweise anzeigen")},
        // The host's table decides, whatever the view's locale.
        {ChangelogFullReleaseNotesLabel::consumer(QStringLiteral("host.releaseNotes")), german,
         QStringLiteral("Everything that changed")},
        // A key no table has shows as it is.
        {ChangelogFullReleaseNotesLabel::consumer(QStringLiteral("host.notInAnyTable")), english,
         QStringLiteral("host.notInAnyTable")},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(testCase.label.text(testCase.locale), testCase.shown);
    }
}

TEST_F(ChangelogViewTest, WithoutAnActionOnlyTheNotesShowEvenWithALabel) {
    ASSERT_TRUE(show(notes, "fullReleaseNotesLabelKey: \"host.releaseNotes\""));
    // The action decides whether the button shows; a label key alone does not bring it out.
    EXPECT_FALSE(item("changelog.fullReleaseNotes")->isVisible());
    QQuickItem* heading = m_harness.find(QStringLiteral("markdown.heading2"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->property("markup").toString(), QStringLiteral("Quillet 1.1"));
    EXPECT_TRUE(item("changelog.notes")->property("selectable").toBool());
}

TEST_F(ChangelogViewTest, AnActionGetsAButtonTwentyBelowTheNotesRunOncePerPress) {
    QQuickItem* view = show(notes, "openFullReleaseNotes: function() { presses += 1 }");
    ASSERT_TRUE(view);
    QQuickItem* notesView = item("changelog.notes");
    QQuickItem* button = item("changelog.fullReleaseNotes");
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(button->property("text").toString(), QStringLiteral("View Full Release Notes"));
    // A gap of 20 would prove little below notes that were never laid out, hence the height check
    // first.
    EXPECT_GT(notesView->height(), 0);
    // Measured from the notes' lower edge: notes at 0 with a height of 60 put the button at 80.
    EXPECT_DOUBLE_EQ(button->y() - (notesView->y() + notesView->height()), 20);
    m_harness.click(button);
    m_harness.click(button);
    // The exact count also catches a press that runs the action twice.
    EXPECT_EQ(view->property("presses").toInt(), 2);
}

TEST_F(ChangelogViewTest, ALabelKeyShowsTheHostsTranslation) {
    ASSERT_TRUE(
        show(notes, "fullReleaseNotesLabelKey: \"host.releaseNotes\"; openFullReleaseNotes: function() {}"));
    EXPECT_EQ(item("changelog.fullReleaseNotes")->property("text").toString(),
              QStringLiteral("Everything that changed"));
}

// The empty action in the test above only brings out the button; here there is neither action nor
// text, so the layout stands alone.
TEST_F(ChangelogViewTest, EmptyNotesShowNoTextAndKeepTheFullWidthFromTheLeadingEdge) {
    ASSERT_TRUE(show(QString(), ""));
    EXPECT_TRUE(m_harness.findAll(QStringLiteral("markdown.paragraph")).isEmpty());
    EXPECT_EQ(m_harness.find(QStringLiteral("markdown.heading2")), nullptr);
    QQuickItem* content = item("changelog.content");
    EXPECT_EQ(content->x(), 16);
    // A margin of 16 on each side: an available width of 400 leaves 368 for the content.
    EXPECT_EQ(content->width(), m_harness.root()->property("availableWidth").toReal() - 32);
    EXPECT_EQ(item("changelog.notes")->x(), 0);
}
