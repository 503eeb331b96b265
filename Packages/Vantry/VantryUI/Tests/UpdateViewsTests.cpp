/*
 * Feeds hand-built availabilities to the menu section, the status banner and the update centre,
 * and checks the texts, symbols and host calls that come out. The menu section is tested as a
 * plain object; the banner and the centre are also loaded into a QML harness, where their buttons
 * are looked up by name and clicked. Host calls land in a counter struct that the configuration's
 * actions increment. The fixture points the strings module at the test bundle before a test body
 * builds a model, and locales are passed in, so the process default does not decide the texts.
 */
#include <QQuickItem>
#include <QTimeZone>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "DesktopUI/Testing/QmlHarness.h"
#include "Vantry/VantryUI/MenuBarUpdateSection.h"
#include "Vantry/VantryUI/UpdateCenterModel.h"
#include "Vantry/VantryUI/UpdateStatusBannerModel.h"
#include "Vantry/VantryUI/VantryUIPackage.h"
#include "Vantry/VantryUI/VantryUIStrings.h"

// Static QML plugins have to be imported by name in the executable, otherwise the engine does not
// find the modules that the harness loads.
Q_IMPORT_QML_PLUGIN(DesktopUIPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_CustomViewsPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_MarkdownExtensionsPlugin)
Q_IMPORT_QML_PLUGIN(Vantry_VantryUIPlugin)

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);
// 13:05 UTC is 14:05 in Berlin, still on winter time (UTC+1) on this date, and 9:05 in New York,
// already on summer time (UTC-4). The time zone test below expects these values.
const QDateTime checkedAt(QDate(2026, 3, 14), QTime(13, 5), Qt::UTC);

// The two version strings are kept apart so that a test can tell which one a view shows, as with
// 2104 and 2.1. The ID joins the version to one fixed address, so releases made here differ in ID
// when their versions differ.
UpdateRelease release(const QString& version, const QString& displayVersion) {
    return UpdateRelease(UpdateRelease::ID(version + QStringLiteral("|https://example.com/Quillet.tar.xz")),
                         version, displayVersion, checkedAt, std::nullopt, false, false, std::nullopt,
                         std::nullopt, std::nullopt, true);
}

// Counts how often the host's actions ran. It is held by shared pointer, so the lambdas in a
// configuration and the test see the same numbers.
struct Calls {
    int showUpdate = 0;
    int showChangelog = 0;
    int checkForUpdates = 0;
};

// The lambdas hold their own shared pointer, so configurations made from the same counters add to
// one total, and the counters live as long as a configuration still refers to them.
VantryUIConfiguration configuration(const std::shared_ptr<Calls>& calls) {
    return {QStringLiteral("Quillet"), std::nullopt,
            VantryUIActions{[calls] { ++calls->showUpdate; }, [calls] { ++calls->showChangelog; }}};
}

class UpdateViewsTest : public ::testing::Test {
protected:
    // The strings module is static state that the models read, so it is set before a test body
    // builds one and reset afterwards, which keeps the test bundle from carrying over into other
    // tests.
    UpdateViewsTest() { VantryUIStrings::setModuleForTesting(QStringLiteral(QUILLET_VANTRY_UI_BUNDLE)); }
    ~UpdateViewsTest() override { VantryUIStrings::resetModuleForTesting(); }

    // GoogleTest makes a new fixture object for each test, so the counts start at zero there and
    // add up within one test.
    std::shared_ptr<Calls> m_calls = std::make_shared<Calls>();
};

} // namespace

TEST_F(UpdateViewsTest, TheModuleIsNamed) {
    EXPECT_EQ(VantryUIPackage::name(), QStringLiteral("VantryUI"));
}

TEST_F(UpdateViewsTest, TheMenuSectionShowsOneItemOnlyWhereAUserCanLearnOrDoSomething) {
    using Kind = MenuBarUpdateItem::Kind;
    // The second installable row has an empty display version: the placeholder is filled with
    // nothing, so the title ends in a space, and the build number 2104 does not step in for it.
    const struct {
        UpdateAvailability availability;
        std::optional<MenuBarUpdateItem> item;
    } cases[] = {
        {UpdateAvailability::checking(UpdateCheckOrigin::scheduled),
         MenuBarUpdateItem{Kind::label, QStringLiteral("Checking for Updates"),
                           QStringLiteral("arrow.triangle.2.circlepath")}},
        {UpdateAvailability::checking(UpdateCheckOrigin::userInitiated),
         MenuBarUpdateItem{Kind::label, QStringLiteral("Checking for Updates"),
                           QStringLiteral("arrow.triangle.2.circlepath")}},
        // The display version, never the build number the feed compares.
        {UpdateAvailability::installable(release(QStringLiteral("2104"), QStringLiteral("2.1"))),
         MenuBarUpdateItem{Kind::button, QStringLiteral("Install Version 2.1"), QString()}},
        {UpdateAvailability::installable(release(QStringLiteral("2104"), QString())),
         MenuBarUpdateItem{Kind::button, QStringLiteral("Install Version "), QString()}},
        {UpdateAvailability::failed(UpdateCheckFailure::invalidFeed),
         MenuBarUpdateItem{Kind::label, QStringLiteral("Update Check Failed"),
                           QStringLiteral("exclamationmark.triangle")}},
        {UpdateAvailability::failed(UpdateCheckFailure::unavailable),
         MenuBarUpdateItem{Kind::label, QStringLiteral("Update Check Failed"),
                           QStringLiteral("exclamationmark.triangle")}},
        {UpdateAvailability::upToDate(checkedAt), std::nullopt},
        {UpdateAvailability::disabled(), std::nullopt},
        {UpdateAvailability::unknown(), std::nullopt},
    };
    for (const auto& entry : cases) {
        const MenuBarUpdateSection section(entry.availability, configuration(m_calls), english);
        // Comparing the optionals also covers the last three rows, where no item may appear. The
        // message names the state of a failing row.
        EXPECT_EQ(section.item(), entry.item)
            << UpdateStatusBannerModel::stateName(entry.availability.kind()).toStdString();
        // Called for every row, also for labels and for rows without an item, so that the totals
        // below show that choosing does nothing there.
        section.choose();
    }
    // Only the two installable cases ran the host's action, once per choice.
    EXPECT_EQ(m_calls->showUpdate, 2);
    EXPECT_EQ(m_calls->showChangelog, 0);
}

TEST_F(UpdateViewsTest, TheMenuSectionSpeaksTheViewsLanguage) {
    const MenuBarUpdateSection section(
        UpdateAvailability::installable(release(QStringLiteral("2104"), QStringLiteral("2.1"))),
        configuration(m_calls), german);
    // An installable availability has an item, so the optional can be read directly.
    EXPECT_EQ(section.item()->title, QStringLiteral("Version 2.1 installieren"));
}

TEST_F(UpdateViewsTest, TheLastCheckTimeFollowsTheViewsLocaleAndTimeZone) {
    const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
    const QTimeZone newYork(QByteArrayLiteral("America/New_York"));
    // Named zones come from time zone data that a system may lack; without it the expected times
    // could not be reached, so the test stops here.
    ASSERT_TRUE(berlin.isValid() && newYork.isValid());
    const UpdateAvailability upToDate = UpdateAvailability::upToDate(checkedAt);
    EXPECT_EQ(UpdateStatusBannerModel(upToDate, configuration(m_calls), german, berlin).message(),
              QStringLiteral("Aktuell, Stand 14:05."));
    // A 12-hour locale in New York: 9:05 in the morning, whatever separator the locale data puts before AM.
    const QString newYorkText =
        UpdateStatusBannerModel(upToDate, configuration(m_calls), english, newYork).message();
    EXPECT_TRUE(newYorkText.startsWith(QStringLiteral("Up to date as of 9:05"))) << newYorkText.toStdString();
    EXPECT_TRUE(newYorkText.endsWith(QStringLiteral("AM."))) << newYorkText.toStdString();
    // Only the time of day: a check a day earlier at the same minute reads the same.
    EXPECT_EQ(UpdateStatusBannerModel(UpdateAvailability::upToDate(checkedAt.addDays(-1)),
                                      configuration(m_calls), german, berlin)
                  .message(),
              QStringLiteral("Aktuell, Stand 14:05."));
}

// The up-to-date state has no row here: its message holds a time of day and is checked in the test
// above.
TEST_F(UpdateViewsTest, TheBannerTellsEachStateAndOnlyAnInstallableOneHasAButton) {
    const struct {
        UpdateAvailability availability;
        const char* message;
        const char* symbol;
        const char* visibleGroup;
    } cases[] = {
        {UpdateAvailability::checking(UpdateCheckOrigin::scheduled), "Checking for Updates", "",
         "checkingRow"},
        {UpdateAvailability::installable(release(QStringLiteral("2104"), QStringLiteral("2.1"))),
         "Version 2.1 is available.", "", "installableColumn"},
        {UpdateAvailability::failed(UpdateCheckFailure::unavailable),
         "Updates could not be checked. Try again later.", "exclamationmark.triangle", "labelRow"},
        {UpdateAvailability::failed(UpdateCheckFailure::invalidFeed),
         "The update feed is missing required release information.", "exclamationmark.triangle", "labelRow"},
        {UpdateAvailability::disabled(), "Updates are disabled.", "arrow.down.circle", "labelRow"},
        {UpdateAvailability::unknown(), "Update status is not available yet.", "questionmark.circle",
         "labelRow"},
    };
    for (const auto& entry : cases) {
        UpdateStatusBannerModel model(entry.availability, configuration(m_calls), english);
        EXPECT_EQ(model.message(), QString::fromUtf8(entry.message));
        EXPECT_EQ(model.symbolName(), QString::fromUtf8(entry.symbol));
        // Declared after the model, so it is destroyed first and the loaded view does not outlive
        // the model it was given.
        QmlHarness harness;
        ASSERT_TRUE(harness.load(QStringLiteral("Vantry.VantryUI"), QStringLiteral("UpdateStatusBanner"),
                                 {{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)}}))
            << harness.errors().toStdString();
        // Each row checks all three groups, so a state that showed two of them at once, or none,
        // would fail.
        for (const char* group : {"checkingRow", "installableColumn", "labelRow"}) {
            EXPECT_EQ(harness.find(QString::fromLatin1(group))->isVisible(),
                      qstrcmp(group, entry.visibleGroup) == 0)
                << entry.message << " " << group;
        }
        if (qstrcmp(entry.visibleGroup, "installableColumn") == 0) {
            QQuickItem* install = harness.find(QStringLiteral("installButton"));
            EXPECT_EQ(install->property("text").toString(), QStringLiteral("Install Update"));
            // Two presses must give two host calls, so the button has to stay usable after the
            // first.
            harness.click(install);
            harness.click(install);
        }
    }
    // The counter is shared by all rows: one installable row times two clicks gives 2, which also
    // shows that loading the other states does not run the action.
    EXPECT_EQ(m_calls->showUpdate, 2);
}

TEST_F(UpdateViewsTest, TheUpdateCentreOffersTheOneButtonThatFitsTheState) {
    const struct {
        UpdateAvailability availability;
        const char* button;
        int checks;
        int shows;
    } cases[] = {
        {UpdateAvailability::checking(UpdateCheckOrigin::userInitiated), "", 0, 0},
        {UpdateAvailability::upToDate(checkedAt), "Check for Updates", 1, 0},
        {UpdateAvailability::failed(UpdateCheckFailure::invalidFeed), "Check for Updates", 1, 0},
        {UpdateAvailability::disabled(), "Check for Updates", 1, 0},
        {UpdateAvailability::unknown(), "Check for Updates", 1, 0},
        {UpdateAvailability::installable(release(QStringLiteral("2104"), QStringLiteral("2.1"))),
         "Show Update", 0, 1},
    };
    for (const auto& entry : cases) {
        // The counters are new in each round, so the expected numbers hold for one state alone and
        // are not a running total, unlike in the banner test.
        auto calls = std::make_shared<Calls>();
        // The model's callback refers to this local by reference, so it has to be declared before
        // the model and live as long.
        int checks = 0;
        UpdateCenterModel model(
            entry.availability, configuration(calls), [&checks] { ++checks; }, english);
        QmlHarness harness(QSize(480, 240));
        ASSERT_TRUE(harness.load(QStringLiteral("Vantry.VantryUI"), QStringLiteral("UpdateCenterView"),
                                 {{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)}}))
            << harness.errors().toStdString();
        EXPECT_EQ(harness.find(QStringLiteral("title"))->property("text").toString(),
                  QStringLiteral("Software Updates"));
        QQuickItem* button = harness.find(QStringLiteral("actionButton"));
        // An empty title in the table stands for no button: it must be hidden, its text must be
        // empty and the click below is skipped.
        EXPECT_EQ(button->isVisible(), qstrlen(entry.button) > 0);
        EXPECT_EQ(button->property("text").toString(), QString::fromUtf8(entry.button));
        if (button->isVisible()) {
            harness.click(button);
        }
        // Both counters are checked, so a press that reached the other callback, or both, would
        // fail.
        EXPECT_EQ(checks, entry.checks) << entry.button;
        EXPECT_EQ(calls->showUpdate, entry.shows) << entry.button;
    }
}
