/*
 * Checks the migration card as it is drawn, steering it through its inputs: a static snapshot
 * source, in-memory defaults that hold the last error and attempt date, a locale and a fixed
 * clock. show() rebuilds the model and the view for a starting state. Tests that change the source
 * or the defaults afterwards, and then let the harness settle, prove that an open card follows.
 * Items are looked up by object name, and clicks and keys are judged by the stored keys, the
 * model's state and the number of re-runs asked for.
 */
#include <array>
#include <memory>
#include <optional>

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "DatabaseSetup/Migration/TaggerActionMigration.h"
#include "DesktopUI/Qml/DesktopPalette.h"
#include "DesktopUI/Testing/DialogPaletteFaults.h"
#include "DesktopUI/Testing/QmlHarness.h"
#include "DesktopUI/Testing/SamplePalettes.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "UI/MainWindow/SettingsTab/MigrationStatusModel.h"
#include "UI/MainWindow/SettingsTab/StaticMigrationStatusSource.h"

namespace {

using Status = TaggerActionMigrationStatus;

const QString errorKey = QStringLiteral("lastMigrationError");
const QString attemptKey = QStringLiteral("lastMigrationAttempt");
// A fixed moment in UTC, handed to the model as its clock, so the relative texts do not depend on
// the day or the time zone of the run.
const QDateTime now = QDateTime(QDate(2026, 12, 17), QTime(15, 30), Qt::UTC);

// The counters go in the order workflows, tags, valid, invalid, migrated, failed, and are all zero
// when left out. For example, {3, 5, 5, 0, 5, 0} means 3 workflows and 5 tags found, 5 records
// valid, none invalid, 5 migrated and none failed.
MigrationStatusSnapshot snapshot(Status status, std::array<qint64, 6> counters = {}) {
    MigrationStatusSnapshot value;
    value.status = status;
    value.statistics = TaggerActionMigrationStatistics::fresh();
    auto& s = value.statistics;
    s.totalWorkflowsFound = counters[0];
    s.totalTagsFound = counters[1];
    s.validRecords = counters[2];
    s.invalidRecords = counters[3];
    s.successfullyMigrated = counters[4];
    s.failed = counters[5];
    return value;
}

// Every item below the window's content, popups included.
void collect(QQuickItem* item, const QString& name, QList<QQuickItem*>& found) {
    // An item is added before its children are searched, so the list comes out in tree order. The
    // tile tests compare by index and rely on it.
    if (item->objectName() == name) {
        found.append(item);
    }
    // Follows the visual tree rather than QObject ownership, because a popup is drawn under the
    // window's overlay and not under the item that declares it.
    for (QQuickItem* child : item->childItems()) {
        collect(child, name, found);
    }
}

class MigrationStatusViewTest : public ::testing::Test {
protected:
    // May be called several times in a test. The model and the view are new each time, but the
    // source and the defaults stay, so a stored error or date carries over into the next card.
    void show(MigrationStatusSnapshot state,
              QLocale locale = QLocale(QLocale::English, QLocale::UnitedStates)) {
        // The old view must go before the source and the model change. It would otherwise react to
        // the new snapshot and then be left with a pointer to a destroyed model.
        harness.reset();
        source->setSnapshot(std::move(state));
        model = std::make_unique<MigrationStatusModel>(source, defaults, locale, [] { return now; });
        harness = std::make_unique<QmlHarness>(QSize(520, 480));
        ASSERT_NE(harness->load(QStringLiteral("UI.MainWindow.SettingsTab"),
                                QStringLiteral("MigrationStatusView"),
                                {{QStringLiteral("model"), QVariant::fromValue<QObject*>(model.get())}}),
                  nullptr)
            << harness->errors().toStdString();
    }

    // Starts at the window's content, not at the loaded root, so that the buttons of the
    // confirmation are found too. The first match wins; a missing name is recorded as a failure
    // and gives null. visible() and text() dereference the result, so they are meant for items
    // that exist even while hidden.
    QQuickItem* item(const char* name) const {
        QList<QQuickItem*> found;
        collect(harness->window().contentItem(), QString::fromLatin1(name), found);
        EXPECT_FALSE(found.isEmpty()) << name;
        return found.isEmpty() ? nullptr : found.first();
    }
    // This is the effective visibility: an item also counts as hidden when one of its ancestors
    // is.
    bool visible(const char* name) const { return item(name)->isVisible(); }
    QString text(const char* name) const { return item(name)->property("text").toString(); }
    QList<QQuickItem*> tiles() const {
        QList<QQuickItem*> found;
        collect(harness->root(), QStringLiteral("statisticTile"), found);
        return found;
    }

    std::shared_ptr<Platform::UserDefaults> defaults = Platform::UserDefaults::inMemory();
    // Shared with the model, so a test can push a new snapshot into an open card and read how many
    // re-runs reached the source.
    std::shared_ptr<StaticMigrationStatusSource> source = std::make_shared<StaticMigrationStatusSource>();
    std::unique_ptr<MigrationStatusModel> model;
    // Declared after the model and so destroyed before it, since the view knows the model only by
    // raw pointer.
    std::unique_ptr<QmlHarness> harness;
};

} // namespace

TEST_F(MigrationStatusViewTest, AFreshInstallationShowsTheHeaderAndOnlyTheReRunButton) {
    // All counters are zero, no error or date is stored and nothing is running, so each optional
    // part of the card has its reason to stay hidden.
    show(snapshot(Status::notStarted));
    EXPECT_EQ(model->statusSymbol(), QStringLiteral("circle"));
    EXPECT_EQ(model->statusTint(), QStringLiteral("secondary"));
    EXPECT_EQ(text("migrationStatusLabel"), QStringLiteral("Not Started"));
    EXPECT_FALSE(visible("migrationProgress"));
    EXPECT_FALSE(visible("migrationStatistics"));
    EXPECT_TRUE(visible("rerunMigrationButton"));
    EXPECT_TRUE(item("rerunMigrationButton")->isEnabled());
    EXPECT_FALSE(visible("clearMigrationErrorButton"));
    EXPECT_FALSE(visible("lastMigrationAttempt"));
}

TEST_F(MigrationStatusViewTest, EachStatusHasItsSymbolColourAndLabel) {
    const struct {
        Status status;
        const char* symbol;
        const char* tint;
        const char* label;
    } cases[] = {
        {Status::notStarted, "circle", "secondary", "Not Started"},
        {Status::inProgress, "arrow.clockwise", "blue", "In Progress"},
        {Status::completed, "checkmark.circle.fill", "green", "Completed"},
        {Status::failed, "exclamationmark.triangle.fill", "red", "Failed"},
    };
    // The tint and the symbol name come from the model, the label and the drawn symbol from the
    // view. Checking the symbol on both sides also proves that the view is bound to it.
    for (const auto& row : cases) {
        show(snapshot(row.status));
        EXPECT_EQ(model->statusSymbol(), QString::fromLatin1(row.symbol));
        EXPECT_EQ(model->statusTint(), QString::fromLatin1(row.tint));
        EXPECT_EQ(text("migrationStatusLabel"), QString::fromLatin1(row.label));
        EXPECT_EQ(item("migrationStatusSymbol")->property("systemName").toString(),
                  QString::fromLatin1(row.symbol));
    }
}

TEST_F(MigrationStatusViewTest, OnlyCountersOfAtLeastOneGetATileInTheirOrder) {
    // Invalid and failed are zero and get no tile, which leaves four of the six. The remaining
    // ones close up without a gap, so the migrated count takes the fourth place.
    show(snapshot(Status::completed, {3, 5, 5, 0, 5, 0}));
    ASSERT_TRUE(visible("migrationStatistics"));
    const QList<QQuickItem*> shown = tiles();
    // Fatal, because the loop and the position checks below index the list up to 3.
    ASSERT_EQ(shown.size(), 4);
    const QStringList titles{QStringLiteral("Total Workflows Found"), QStringLiteral("Total Tags Found"),
                             QStringLiteral("Valid Records"), QStringLiteral("Successfully Migrated")};
    const QStringList values{QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("5"),
                             QStringLiteral("5")};
    for (int i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i]->property("title").toString(), titles[i]);
        EXPECT_EQ(shown[i]->property("value").toString(), values[i]);
    }
    // Three to a row: the fourth starts the second row under the first.
    EXPECT_EQ(shown[0]->y(), shown[1]->y());
    EXPECT_EQ(shown[1]->y(), shown[2]->y());
    EXPECT_LT(shown[0]->x(), shown[1]->x());
    EXPECT_LT(shown[1]->x(), shown[2]->x());
    EXPECT_GT(shown[3]->y(), shown[0]->y());
    EXPECT_EQ(shown[3]->x(), shown[0]->x());
    EXPECT_EQ(shown[0]->width(), shown[2]->width()) << "flexible columns of one width";
}

TEST_F(MigrationStatusViewTest, TheGridFollowsTheCountersAndTheStatus) {
    // A completed migration shows the grid even with nothing to put in it; the other end of the
    // rule is the last case here, a failed one with all counters zero, which shows none.
    show(snapshot(Status::completed));
    EXPECT_TRUE(visible("migrationStatistics")) << "completed: the grid is there";
    EXPECT_TRUE(tiles().isEmpty()) << "but holds no tile";

    // One counter of at least one is enough to bring up the grid for a failed migration. The other
    // five are zero, hence a single tile.
    show(snapshot(Status::failed, {1234, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(visible("migrationStatistics"));
    ASSERT_EQ(tiles().size(), 1);
    EXPECT_EQ(tiles().first()->property("value").toString(), QStringLiteral("1,234"));

    // Same number, other locale: the model groups digits by the locale it was given, not by the
    // system's.
    show(snapshot(Status::failed, {1234, 0, 0, 0, 0, 0}), QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(tiles().first()->property("value").toString(), QStringLiteral("1.234"));

    show(snapshot(Status::failed));
    EXPECT_FALSE(visible("migrationStatistics")) << "nothing found and not completed: no grid";
}

TEST_F(MigrationStatusViewTest, ShowsProgressOnlyWhileRunningWithAMessageAndNeverOffersAReRunThen) {
    // Running but without a message yet: the progress row stays away, while the status alone is
    // enough to disable the button.
    show(snapshot(Status::inProgress));
    EXPECT_FALSE(visible("migrationProgress"));
    EXPECT_FALSE(item("rerunMigrationButton")->isEnabled());

    MigrationStatusSnapshot running = snapshot(Status::inProgress);
    running.progress = 0.4;
    running.progressMessage = TaggerActionMigrationProgressMessage::Kind::filteringExistingRecords;
    // Goes through the source instead of show(), so it is the card already on screen that has to
    // change, by way of changed().
    source->setSnapshot(running);
    harness->settle();
    EXPECT_TRUE(visible("migrationProgress"));
    EXPECT_EQ(text("migrationProgressText"), QStringLiteral("Filtering existing records..."));
    EXPECT_FALSE(item("rerunMigrationButton")->isEnabled());
    // Asks the model directly, past the disabled button, to show that the model itself refuses
    // while a migration runs.
    model->requestRerun();
    EXPECT_FALSE(model->isConfirmationShown());

    // Four of these six counters are above zero, which gives the four tiles expected below.
    source->setSnapshot(snapshot(Status::completed, {2, 2, 2, 0, 2, 0}));
    harness->settle();
    EXPECT_FALSE(visible("migrationProgress")) << "the card follows the migration row by row";
    EXPECT_TRUE(item("rerunMigrationButton")->isEnabled());
    EXPECT_EQ(tiles().size(), 4);
}

TEST_F(MigrationStatusViewTest, ClearErrorShowsOnlyForAFailureWithAStoredTextAndRemovesTheKey) {
    const struct {
        const char* name;
        Status status;
        // No value means the key is absent, while an empty QString is stored as an empty text.
        // Both must count as no error.
        std::optional<QString> stored;
        bool shown;
    } cases[] = {
        {"failed, empty text", Status::failed, QString(), false},
        {"failed, nothing stored", Status::failed, std::nullopt, false},
        {"not started, old text", Status::notStarted, QStringLiteral("Shortcuts database is not available"),
         false},
        {"completed, old text", Status::completed, QStringLiteral("Shortcuts database is not available"),
         false},
        {"failed with a text", Status::failed, QStringLiteral("Shortcuts database is not available"), true},
    };
    for (const auto& row : cases) {
        // The defaults outlive show(), so the text of the previous row has to be removed or a row
        // without one would inherit it.
        defaults->removeObjectForKey(errorKey);
        if (row.stored) {
            defaults->set(*row.stored, errorKey);
        }
        show(snapshot(row.status));
        EXPECT_EQ(visible("clearMigrationErrorButton"), row.shown) << row.name;
    }

    // Works on the card left by the last row, the only one that shows the button. That row has to
    // stay last.
    harness->click(item("clearMigrationErrorButton"));
    // The key must be gone, not merely emptied.
    EXPECT_FALSE(defaults->objectForKey(errorKey).has_value());
    EXPECT_FALSE(visible("clearMigrationErrorButton"));
    EXPECT_EQ(text("migrationStatusLabel"), QStringLiteral("Failed")) << "the status itself stays";
}

// Tab reaches "Clear Error" after "Re-run Migration"; Return or Space triggers it as a click does.
TEST_F(MigrationStatusViewTest, ClearErrorIsReachedWithTabAndTriggeredFromTheKeyboard) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        // Stored anew for each key, because the pass before ended by clearing it.
        defaults->set(QStringLiteral("Shortcuts database is not available"), errorKey);
        show(snapshot(Status::failed));
        // An item has active focus only in an active window, so the checks on Tab would fail
        // without waiting for this.
        harness->window().requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&harness->window()));
        QTest::keyClick(&harness->window(), Qt::Key_Tab);
        EXPECT_TRUE(item("rerunMigrationButton")->hasActiveFocus()) << key;
        QTest::keyClick(&harness->window(), Qt::Key_Tab);
        ASSERT_TRUE(item("clearMigrationErrorButton")->hasActiveFocus()) << key;
        EXPECT_TRUE(item("clearMigrationErrorButton")->property("font").value<QFont>().underline())
            << "drawn as a focused link";

        // Sent to the window, which passes it to the focused item. No mouse is involved, so only
        // the link's own key handling can clear the error.
        QTest::keyClick(&harness->window(), key);
        harness->settle();
        EXPECT_FALSE(defaults->objectForKey(errorKey).has_value()) << key;
        EXPECT_FALSE(visible("clearMigrationErrorButton")) << key;
    }
}

TEST_F(MigrationStatusViewTest, TheLastAttemptReadsRelativeToNowAndFollowsTheStoredDate) {
    // No attempt is stored at first, so the line is hidden. The dates are written only afterwards,
    // which makes the open card follow the key.
    show(snapshot(Status::completed));
    EXPECT_FALSE(visible("lastMigrationAttempt"));

    // 16 December at 15:30, exactly one day before the fixed clock, reads as a named day and not
    // as 24 hours.
    defaults->set(now.addDays(-1), attemptKey);
    harness->settle();
    EXPECT_TRUE(visible("lastMigrationAttempt"));
    EXPECT_EQ(text("lastMigrationAttempt"), QStringLiteral("Last attempt: yesterday"));

    // 7200 seconds back is 13:30 on the same day, so the text changes from a day to hours.
    defaults->set(now.addSecs(-2 * 3600), attemptKey);
    harness->settle();
    EXPECT_EQ(text("lastMigrationAttempt"), QStringLiteral("Last attempt: 2 hours ago"));
}

TEST_F(MigrationStatusViewTest, ReRunAsksFirstAndOnlyTheConfirmationStartsIt) {
    show(snapshot(Status::completed));
    // Looked up as a QObject, because a Qt Quick popup is not itself an item and so cannot be
    // found in the visual tree.
    QObject* dialog = harness->root()->findChild<QObject*>(QStringLiteral("rerunConfirmation"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->property("visible").toBool());

    harness->click(item("rerunMigrationButton"));
    EXPECT_TRUE(model->isConfirmationShown());
    EXPECT_TRUE(dialog->property("visible").toBool());
    EXPECT_EQ(dialog->property("title").toString(), QStringLiteral("Re-run Migration"));
    // Cancelling comes first and confirming second, so the count going from 0 to 1 shows that
    // neither opening the dialog nor cancelling it calls rerun().
    harness->click(item("cancelRerunButton"));
    EXPECT_FALSE(model->isConfirmationShown());
    EXPECT_EQ(source->reruns(), 0) << "Cancel leaves the migration alone";

    harness->click(item("rerunMigrationButton"));
    harness->click(item("confirmRerunButton"));
    EXPECT_FALSE(model->isConfirmationShown());
    EXPECT_EQ(source->reruns(), 1);
}

// Drawn in the palette the desktop has when it opens, also after the desktop changed its scheme while the
// card was open. The destructive button keeps its red, as far towards the text colour as it must go to read.
TEST_F(MigrationStatusViewTest, TheConfirmationDrawsInTheDesktopsPaletteAndItsTextAndButtonsRead) {
    // The palette belongs to the whole application, so it is kept here and put back at the end for
    // the tests that follow.
    const QPalette saved = QGuiApplication::palette();
    for (const auto& row : SamplePalettes::changes()) {
        QGuiApplication::setPalette(row.atLoad);
        DesktopPalette::apply();
        show(snapshot(Status::completed));
        // The palette changes between loading the card and opening the dialog, so colours picked
        // up at load and kept would show as faults.
        QGuiApplication::setPalette(row.atOpen);
        DesktopPalette::apply();
        harness->click(item("rerunMigrationButton"));
        QObject* dialog = harness->root()->findChild<QObject*>(QStringLiteral("rerunConfirmation"));
        ASSERT_NE(dialog, nullptr);
        // In Qt Quick Controls this turns true only once the opening transition is over, so the
        // colours are not read halfway through a fade.
        ASSERT_TRUE(dialog->property("opened").toBool()) << row.name;
        const QStringList faults = dialogPaletteFaults(*dialog);
        EXPECT_TRUE(faults.isEmpty()) << row.name << ": " << faults.join(QStringLiteral("; ")).toStdString();
        // The button's label is its contentItem, and it is the colour of that text which is
        // measured, not the background.
        const QColor confirm = item("confirmRerunButton")
                                   ->property("contentItem")
                                   .value<QQuickItem*>()
                                   ->property("color")
                                   .value<QColor>();
        // Still red means that red leads green by more than 60: a red of 200 passes with a green
        // of 139 but not with 140. This leaves room for the shift towards the text colour.
        EXPECT_GT(confirm.red(), confirm.green() + 60) << row.name << " " << confirm.name().toStdString();
    }
    QGuiApplication::setPalette(saved);
}
