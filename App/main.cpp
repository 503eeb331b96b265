#include <QApplication>

#include "AppDetails.h"
#include "DiagnosticsLog.h"
#include "DiagnosticsManager.h"
#include "ErrorTrackingEndpoint.h"
#include "ErrorTrackingManager.h"
#include "Log.h"
#include "TerminationSignals.h"

QUILLET_LOG_COMPONENT("QuilletApp")

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(AppDetails::appName());
    QApplication::setApplicationVersion(AppDetails::version());
    QApplication::setQuitOnLastWindowClosed(false);

    // First, so that what fails from here on can be reported.
    const ErrorTrackingManager errorTracking(ErrorTrackingEndpoint::atLaunch(), false, false,
                                             AppDetails::versionWithBuild(), false);
    DiagnosticsManager diagnostics(std::make_shared<DiagnosticsLog>());
    QLOG_INFO(QStringLiteral("Starting ") + AppDetails::processDescription());

    Platform::System::TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &Platform::System::TerminationSignals::terminationRequested,
                     &application, [](int) { QApplication::quit(); });

    const int status = QApplication::exec();
    QLOG_INFO(QStringLiteral("Quitting"));
    return status;
}
