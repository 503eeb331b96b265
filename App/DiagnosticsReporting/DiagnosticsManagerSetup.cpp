/*
 * Makes the shared diagnostics manager once and hands the same one back on later calls. The
 * overload without arguments supplies the live sharing services and passes on to the other, which
 * assembles the manager.
 */
#include "DiagnosticsManagerSetup.h"

#include "DiagnosticsReporting/AppInsightsProvider.h"
#include "DiagnosticsReporting/AppSettingsReporter.h"
#include "DiagnosticsReporting/AppStateReporter.h"
#include "DiagnosticsReporting/DiagnosticsPresentationTexts.h"
#include "DiagnosticsReporting/MigrationsReporter.h"
#include "DiagnosticsReporting/PermissionsReporter.h"
#include "Platform/Bundle/Bundle.h"

std::shared_ptr<DiagnosticsManager> setUpDiagnosticsManager() {
    // Checked here as well as in the overload, so that live services are not created for a manager
    // that already exists.
    if (auto existing = DiagnosticsManager::shared()) {
        return existing;
    }
    return setUpDiagnosticsManager(DiagnosticsSharingServices::live());
}

std::shared_ptr<DiagnosticsManager> setUpDiagnosticsManager(DiagnosticsSharingServices services) {
    if (auto existing = DiagnosticsManager::shared()) {
        return existing;
    }
    // The order of the reporters is the order of their sections. Without the Info.plist entry the
    // support address is an empty string.
    return DiagnosticsManager::make(
        {std::make_shared<PermissionsReporter>(), std::make_shared<AppStateReporter>(),
         std::make_shared<AppSettingsReporter>(), std::make_shared<MigrationsReporter>()},
        diagnosticsPresentationCopy(), std::nullopt, std::make_shared<AppInsightsProvider>(),
        Platform::Bundle::main().infoText(QStringLiteral("QuilletSupportEmail")).value_or(QString()),
        std::move(services));
}
