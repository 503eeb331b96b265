/*
 * Supplies the real desktop services behind the sharing of a report, including the message box
 * used for the reminder.
 */
#include "DiagnosticsSharingServices.h"

#include <QMessageBox>

#include "Platform/Panels/FileDialogSavePanel.h"
#include "Platform/Sharing/FileManagerRevealer.h"
#include "Platform/Sharing/XdgEmailComposer.h"
#include "Plinth/AppDetails/AppDetails.h"

namespace {

void showInformationalAlert(const DiagnosticsAlert& alert) {
    QMessageBox box(QMessageBox::Information, AppDetails::appName(), alert.title);
    // Without this Qt guesses from the content whether the text is rich text.
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(alert.message);
    box.addButton(alert.buttonTitle, QMessageBox::AcceptRole);
    // Runs a nested event loop until the box is closed.
    box.exec();
}

} // namespace

DiagnosticsSharingServices DiagnosticsSharingServices::live() {
    // The log is only constructed here; the manager's constructor sets it up. The sandbox check is
    // a function, so it is asked at each share.
    return {std::make_shared<DiagnosticsLog>(),
            std::make_shared<Platform::Sharing::XdgEmailComposer>(),
            std::make_shared<Platform::Sharing::FileManagerRevealer>(),
            std::make_shared<Platform::FileDialogSavePanel>(),
            &showInformationalAlert,
            [] { return AppDetails::isSandboxed(); }};
}
