/*
 * Supplies the wording of the diagnostics save panel and attachment alert. Each text is looked up
 * by key, with an English default and a note that tells translators where it appears.
 */
#include "DiagnosticsPresentationTexts.h"

#include "Plinth/Localization/Localized.h"

DiagnosticsPresentationCopy diagnosticsPresentationCopy() {
    // The values are matched to the fields of DiagnosticsPresentationCopy by position. Several are
    // plain strings, so swapping two of them would still compile and show the wrong text.
    return {
        localized("diagnostics.savePanel.title", "Save diagnostic report",
                  "Title of the sandboxed diagnostics save panel. It asks the Quillet user where to save a "
                  "diagnostic report."),
        localized(
            "diagnostics.savePanel.message",
            "⚠️ If you ran into a bug or problems, the report will help the author understand\nwhat went "
            "wrong. Please save it to your desktop, then add it to your email.\n\nIf you didn’t experience "
            "any issues, just click \"Cancel\".",
            "Message below the title of the sandboxed diagnostics save panel. It explains when to save the "
            "report and how to attach it to an email."),
        localized(
            "diagnostics.manualAttachmentAlert.title", "Attach Diagnostics Report",
            "Title of the delayed diagnostics alert. It tells the Quillet user to manually attach the report "
            "when their email app did not add it automatically."),
        [](const QString& fileName) {
            // The key holds "%@", but the text needs "%1", the placeholder that QString::arg()
            // fills; a text without it would not name the file. The name goes in with a single
            // arg() call and is not searched again, so "report %1.html" appears unchanged.
            return localized(
                       "diagnostics.manualAttachmentAlert.message %@",
                       "If your email client didn't automatically attach the report, please drag and drop "
                       "this file into the new email:\n\n%1\n\n👉🏼 I've asked your file manager to show "
                       "it!",
                       "Message in the delayed diagnostics alert. The filename is the generated diagnostic "
                       "report that the Quillet user must attach to their new email.")
                .arg(fileName);
        },
        localized(
            "diagnostics.manualAttachmentAlert.confirmationButton", "OK",
            "Confirmation button in the delayed diagnostics alert. It closes the alert after the user reads "
            "the manual attachment instructions."),
    };
}
