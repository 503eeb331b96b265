/*
 * Builds the catalogue entries that show the update window for one invented release. A shared
 * helper fills in a complete release, and each entry passes a function that changes only what sets
 * its state apart. The release does not exist while the list is built: the stored function makes
 * it, and the model that shows it, each time a screen is drawn, so no entry can affect another.
 */
#include "UpdateWindowScreens.h"

#include <functional>
#include <memory>

#include "Platform/SoftwareUpdate/Alert/UpdateAlertModel.h"

namespace {

// The updater's window for a release found, with notes in the given form.
Screen updateWindowScreen(const QString& state,
                          const std::function<void(Platform::SoftwareUpdate::AppcastItem&)>& adjust) {
    const QByteArray qml = "import Platform.SoftwareUpdate.Alert\n"
                           "UpdateAlertView { id: view; width: 560; height: 440 }\n";
    // Captures adjust by copy, because the reference may be dead by the time the screen is drawn.
    // The 560 by 440 repeats the size in the QML; change both together.
    return {QStringLiteral("update-window"), state, {560, 440}, qml, [adjust](QObject* owner) {
                Platform::SoftwareUpdate::AppcastItem item;
                // The host's 110 and 1.1 stay below the release's 120 and 1.2, so the release
                // reads as newer.
                item.host = std::make_shared<const Platform::SoftwareUpdate::UpdateHost>(
                    Platform::SoftwareUpdate::UpdateHost{QStringLiteral("Debian GNU/Linux"),
                                                         QStringLiteral("12"), QStringLiteral("Quillet"),
                                                         QStringLiteral("110"), QStringLiteral("1.1")});
                item.versionString = QStringLiteral("120");
                item.displayVersionString = QStringLiteral("1.2");
                item.itemDescription = QStringLiteral(
                    "## Tags for every app\n\nThe menu now **remembers** the tags of each application.\n\n"
                    "- Faster start-up\n- Workflows with long names are shortened in the middle\n"
                    "- Fixed: the menu sometimes listed a workflow twice");
                item.itemDescriptionFormat = QStringLiteral("markdown");
                item.fileURL = QUrl(QStringLiteral("https://downloads.example.com/Quillet-1.2.tar.gz"));
                item.infoURL = QUrl(QStringLiteral("https://quillet.example.com/releases/1.2"));
                // Runs after the defaults, so an entry can overwrite or clear them, and before
                // setItem, so the model is handed the finished release.
                adjust(item);
                auto* model = new Platform::SoftwareUpdate::UpdateAlertModel(owner);
                model->setItem(item);
                return QVariantMap{{QStringLiteral("model"), QVariant::fromValue<QObject*>(model)}};
            }};
}

} // namespace

QList<Screen> updateWindowScreens() {
    return {
        updateWindowScreen(QStringLiteral("markdown-notes"), [](auto&) {}),
        updateWindowScreen(
            QStringLiteral("plain-text-notes"),
            [](auto& item) {
                item.itemDescription = QStringLiteral(
                    "Tags for every app.\n\nThe menu now remembers the tags of each application. "
                    "<b>Markup</b> and *stars* stay as written.");
                // Has to change along with the text: the helper's default is markdown, under which
                // the starred word would count as emphasis.
                item.itemDescriptionFormat = QStringLiteral("plain-text");
            }),
        updateWindowScreen(QStringLiteral("critical-notes-page"),
                           [](auto& item) {
                               item.isCriticalUpdate = true;
                               // Clears the helper's default text, so the page address is the only
                               // source of notes left.
                               item.itemDescription.reset();
                               item.releaseNotesURL =
                                   QUrl(QStringLiteral("https://quillet.example.com/notes/1.2"));
                           }),
        updateWindowScreen(QStringLiteral("nothing-to-download"),
                           [](auto& item) {
                               item.fileURL.reset();
                               item.infoURL.reset();
                               item.isInformationOnlyUpdate = true;
                           }),
    };
}
