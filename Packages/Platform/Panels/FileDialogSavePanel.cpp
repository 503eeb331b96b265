/*
 * Sets up a new QFileDialog for each request, shows it without waiting and passes the outcome to
 * the completion when the dialog finishes. The dialog has no parent and frees itself on closing,
 * so nothing is shared between requests.
 */
#include "FileDialogSavePanel.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

namespace Platform {

void FileDialogSavePanel::begin(const SavePanelRequest& request, Completion completion) {
    auto* dialog = new QFileDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The message needs a place in the dialog, which only Qt's own dialog offers.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // Lets the user name a file that doesn't exist yet.
    dialog->setFileMode(QFileDialog::AnyFile);
    // Has to come before show(), as a change of modality has no effect on a visible window.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setWindowTitle(request.title);
    dialog->setDirectory(request.startingFolder);
    if (!request.nameFilters.isEmpty()) {
        dialog->setNameFilters(request.nameFilters);
    }
    dialog->setDefaultSuffix(request.defaultSuffix);
    // The proposed name is relative to the folder set above, so the order matters.
    dialog->selectFile(request.proposedName);
    if (!request.message.isEmpty()) {
        auto* message = new QLabel(request.message, dialog);
        message->setObjectName(QStringLiteral("savePanelMessage"));
        // Keeps Qt from guessing the format: a message with angle brackets is shown literally and
        // not as rich text.
        message->setTextFormat(Qt::PlainText);
        message->setWordWrap(true);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
            grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }

    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, completion = std::move(completion)](int result) {
                         SavePanelResult answer;
                         const QStringList chosen = dialog->selectedFiles();
                         // The proposed name still counts as selected after cancelling, so a path
                         // alone doesn't mean the user agreed.
                         if (result == QDialog::Accepted && !chosen.isEmpty()) {
                             answer.response = PanelResponse::OK;
                             answer.path = chosen.first();
                         }
                         completion(answer);
                     });
    // Not open(): that makes the dialog modal to its parent window only.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace Platform
