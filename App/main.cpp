#include <QApplication>

#include "AppDetails.h"
#include "Bundle.h"
#include "DiagnosticsManager.h"
#include "ErrorTrackingEndpoint.h"
#include "ErrorTrackingManager.h"
#include "Localized.h"
#include "Log.h"
#include "TerminationSignals.h"

QUILLET_LOG_COMPONENT("QuilletApp")

namespace {

// The texts of the diagnostics report's save panel and reminder alert, resolved now.
DiagnosticsPresentationCopy diagnosticsPresentationCopy() {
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
            return localized(
                       "diagnostics.manualAttachmentAlert.message %@",
                       "If your email client didn't automatically attach the report, please drag and drop "
                       "this file into the new email:\n\n%1\n\n👉🏼 I've opened a Finder window "
                       "highlighting "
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

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(AppDetails::appName());
    QApplication::setApplicationVersion(AppDetails::version());
    QApplication::setQuitOnLastWindowClosed(false);

    // First, so that what fails from here on can be reported.
    const ErrorTrackingManager errorTracking(ErrorTrackingEndpoint::atLaunch(), false, false,
                                             AppDetails::versionWithBuild(), false);
    DiagnosticsManager::make(
        {}, diagnosticsPresentationCopy(), std::nullopt, nullptr,
        Platform::Bundle::main().infoText(QStringLiteral("QuilletSupportEmail")).value_or(QString()));
    QLOG_INFO(QStringLiteral("Starting ") + AppDetails::processDescription());

    Platform::System::TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &Platform::System::TerminationSignals::terminationRequested,
                     &application, [](int) { QApplication::quit(); });

    const int status = QApplication::exec();
    QLOG_INFO(QStringLiteral("Quitting"));
    return status;
}
