/*
 * Builds a new QFileDialog for each request, shows it without waiting and turns its finished
 * signal into the result for the completion. The dialog has no parent and deletes itself once
 * closed, so the panel object keeps no state between requests.
 */
#include "FileDialogOpenPanel.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>

namespace Platform {

void FileDialogOpenPanel::begin(const OpenPanelRequest& request, Completion completion) {
    auto* dialog = new QFileDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The message needs a place in the dialog, which only Qt's own dialog offers.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    if (request.canChooseDirectories) {
        dialog->setFileMode(QFileDialog::Directory);
        // Files are hidden only when they can't be chosen.
        dialog->setOption(QFileDialog::ShowDirsOnly, !request.canChooseFiles);
    } else {
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    // Open panels carry no title of their own: the application's name, not the dialog's "Find Directory".
    dialog->setWindowTitle(QGuiApplication::applicationDisplayName());
    dialog->setDirectory(request.startingFolder);
    // A bare name is looked up in the dialog's current folder, so the folder has to be set before
    // this.
    if (!request.selectedItem.isEmpty()) {
        dialog->selectFile(request.selectedItem);
    }
    if (!request.prompt.isEmpty()) {
        dialog->setLabelText(QFileDialog::Accept, request.prompt);
    }
    if (!request.message.isEmpty()) {
        auto* message = new QLabel(request.message, dialog);
        message->setObjectName(QStringLiteral("openPanelMessage"));
        message->setWordWrap(true);
        // The label gets a new row below the existing ones, across all columns. If the layout were
        // not a grid, the cast would give null and the label would stay outside the layout.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
            grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }

    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, completion = std::move(completion)](int result) {
                         OpenPanelResult answer;
                         const QStringList chosen = dialog->selectedFiles();
                         // The result code decides, because a cancelled dialog can still report
                         // selected files; in directory mode that may be the folder being viewed.
                         if (result == QDialog::Accepted && !chosen.isEmpty()) {
                             answer.response = PanelResponse::OK;
                             answer.path = chosen.first();
                         }
                         completion(answer);
                     });
    dialog->open();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace Platform
