/*
 * Builds the catalogue entries for the release notes views, the update banner and the update
 * centre. Each screen helper pairs a piece of QML with a function that supplies the root's
 * properties when the screen is drawn; where a model is needed, that function makes it and gives
 * it to the owner. The banner and centre helpers take the availability to show, so a new state
 * needs only another line in the list. Their models get a fixed locale and time zone, so the
 * machine's own settings are not what they are given.
 */
#include "VantryScreens.h"

#include <QFile>
#include <QLocale>
#include <QTimeZone>
#include <QUrl>

#include "Concurrency/Sleep.h"
#include "Plinth/CustomProtocols/ErrorException.h"
#include "Vantry/Vantry/ChangelogDocument.h"
#include "Vantry/VantryUI/ChangelogWindowPresentation.h"
#include "Vantry/VantryUI/UpdateCenterModel.h"
#include "Vantry/VantryUI/UpdateStatusBannerModel.h"

namespace {

// The bundled release notes, as "What's New" shows them.
QString releaseNotes() {
    QFile file(QStringLiteral(":/screens/Changelog-Production.md"));
    file.open(QIODevice::ReadOnly);
    return ChangelogDocument::fromBytes(file.readAll(), QString(), QString()).markdown();
}

// "What's New" in one state of its acknowledgement: idle, acknowledging (a save that never ends) or failed.
Screen changelogWindowScreen(const QString& state) {
    const QByteArray qml = "import Vantry.VantryUI\nChangelogWindowContent { width: 650; height: 600 }\n";
    return {QStringLiteral("whats-new"), state, {650, 600}, qml, [state](QObject* owner) {
                // The state's name selects the behaviour: failed makes the save throw, idle never
                // starts it, and any other name leaves it pending. A misspelt name would therefore
                // draw the acknowledging state under the wrong file name.
                const bool fails = state == QStringLiteral("failed");
                auto* presentation = new ChangelogWindowPresentation(
                    [fails]() -> Concurrency::Task<void> {
                        if (fails) {
                            throw ErrorException(Error(QStringLiteral("ChangelogStore"), 1, QString()));
                        }
                        co_await Concurrency::sleep(3600);
                    },
                    [] {}, owner);
                // Called before the map is returned, and so before the view loads, which means the
                // view starts with the acknowledgement already requested.
                if (state != QStringLiteral("idle")) {
                    presentation->acknowledge();
                }
                return QVariantMap{
                    {QStringLiteral("appName"), QStringLiteral("Quillet")},
                    {QStringLiteral("appVersion"), QStringLiteral("0.1")},
                    {QStringLiteral("appIcon"),
                     QUrl(QStringLiteral("qrc:/qt/qml/UI/MainWindow/Images/appIcon.svg"))},
                    {QStringLiteral("markdown"), releaseNotes()},
                    {QStringLiteral("fullReleaseNotesURL"),
                     QUrl(QStringLiteral("https://quillet.example.com/releases"))},
                    {QStringLiteral("presentation"), QVariant::fromValue<QObject*>(presentation)},
                };
            }};
}

// Given in UTC, which London keeps in winter, so 14:05 here is 14:05 in the models' time zone too.
// In summer it would be an hour later there.
const QDateTime updateCheckMoment(QDate(2026, 12, 17), QTime(14, 5), Qt::UTC);

UpdateAvailability installableUpdate() {
    // The identifier starts with the same 120 that follows as an argument of its own, and its file
    // name carries the same 1.2; change them together.
    return UpdateAvailability::installable(UpdateRelease(
        UpdateRelease::ID(QStringLiteral("120|https://downloads.example.com/Quillet-1.2.tar.gz")),
        QStringLiteral("120"), QStringLiteral("1.2"), updateCheckMoment, std::nullopt, false, false,
        std::nullopt, std::nullopt, std::nullopt, true));
}

VantryUIConfiguration previewUIConfiguration() {
    return {QStringLiteral("Quillet"), std::nullopt, VantryUIActions{[] {}, [] {}}};
}

Screen updateBannerScreen(const QString& state, const UpdateAvailability& availability) {
    // The pane is 420 wide with 16 of padding on either side, which leaves the 388 given to the
    // banner; the height of 130 leaves 98. The model arrives as an initial property of the pane
    // and is passed on from there. Being required, it must be supplied, or the root is not
    // created.
    const QByteArray qml = "import QtQuick.Controls\nimport Vantry.VantryUI\n"
                           "Pane { id: pane; padding: 16; required property UpdateStatusBannerModel model\n"
                           "  UpdateStatusBanner { width: 388; model: pane.model } }\n";
    return {QStringLiteral("update-status-banner"), state, {420, 130}, qml, [availability](QObject* owner) {
                auto* model = new UpdateStatusBannerModel(
                    availability, previewUIConfiguration(), QLocale(QLocale::English, QLocale::UnitedKingdom),
                    QTimeZone(QByteArrayLiteral("Europe/London")), owner);
                return QVariantMap{{QStringLiteral("model"), QVariant::fromValue<QObject*>(model)}};
            }};
}

Screen updateCenterScreen(const QString& state, const UpdateAvailability& availability) {
    const QByteArray qml = "import Vantry.VantryUI\nUpdateCenterView { width: 460 }\n";
    return {QStringLiteral("update-centre"), state, {460, 220}, qml, [availability](QObject* owner) {
                auto* model = new UpdateCenterModel(
                    availability, previewUIConfiguration(), [] {},
                    QLocale(QLocale::English, QLocale::UnitedKingdom),
                    QTimeZone(QByteArrayLiteral("Europe/London")), owner);
                return QVariantMap{{QStringLiteral("model"), QVariant::fromValue<QObject*>(model)}};
            }};
}
// The embeddable notes view as a host shows it: the notes alone, or with the button to the full notes.
Screen changelogViewScreen(const QString& state, const QString& markdown, const QByteArray& fields) {
    // The fields are pasted in as QML source and must parse as bindings, while the markdown
    // travels as a property, so its quotes and line breaks need no escaping.
    const QByteArray qml =
        "import Vantry.VantryUI\nChangelogView { width: 460; height: 520; " + fields + " }\n";
    return {QStringLiteral("changelog-view"), state, {460, 520}, qml, [markdown](QObject*) {
                return QVariantMap{{QStringLiteral("markdown"), markdown}};
            }};
}

} // namespace

// A picture's file is named after view and state, so a state may appear only once per view, or the
// later picture overwrites the earlier. The banner and the centre can both have a checking state
// because their views differ: update-status-banner--checking.png and update-centre--checking.png.
QList<Screen> releaseNotesAndUpdateScreens() {
    return {
        changelogWindowScreen(QStringLiteral("idle")),
        changelogWindowScreen(QStringLiteral("acknowledging")),
        changelogWindowScreen(QStringLiteral("failed")),
        changelogViewScreen(QStringLiteral("notes-only"), releaseNotes(), ""),
        changelogViewScreen(
            QStringLiteral("with-button"),
            QStringLiteral("## Quillet 0.1\n\n- Workflows in the tray menu\n- A panel beside the editor\n"),
            "openFullReleaseNotes: function() {}"),
        updateBannerScreen(QStringLiteral("checking"),
                           UpdateAvailability::checking(UpdateCheckOrigin::userInitiated)),
        updateBannerScreen(QStringLiteral("up-to-date"), UpdateAvailability::upToDate(updateCheckMoment)),
        updateBannerScreen(QStringLiteral("installable"), installableUpdate()),
        updateBannerScreen(QStringLiteral("failed-unavailable"),
                           UpdateAvailability::failed(UpdateCheckFailure::unavailable)),
        updateBannerScreen(QStringLiteral("failed-invalid-feed"),
                           UpdateAvailability::failed(UpdateCheckFailure::invalidFeed)),
        updateBannerScreen(QStringLiteral("disabled"), UpdateAvailability::disabled()),
        updateBannerScreen(QStringLiteral("unknown"), UpdateAvailability::unknown()),
        updateCenterScreen(QStringLiteral("checking"),
                           UpdateAvailability::checking(UpdateCheckOrigin::scheduled)),
        updateCenterScreen(QStringLiteral("up-to-date"), UpdateAvailability::upToDate(updateCheckMoment)),
        updateCenterScreen(QStringLiteral("installable"), installableUpdate()),
    };
}
