// The instance side of DiagnosticsManager: its creation and the report's sharing (PlinthDiagnosticsReport).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include "Concurrency/CancellationError.h"
#include "Concurrency/MainThread.h"
#include "Concurrency/Sleep.h"
#include "Concurrency/Task.h"
#include "Platform/Panels/SavePanel.h"
#include "Platform/Sharing/EmailComposer.h"
#include "Platform/Sharing/FileRevealer.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Plinth/CustomProtocols/SharedInstance.h"
#include "Plinth/Diagnosing/DiagnosticsManager.h"
#include "Plinth/Diagnosing/DiagnosticsReportBuilder.h"
#include "Plinth/Diagnosing/DiagnosticsReportError.h"
#include "Plinth/Diagnosing/DiagnosticsReporting.h"
#include "Plinth/Diagnosing/Log.h"
#include "Plinth/ErrorTracking/ErrorTrackingManager.h"
#include "Plinth/Opening/Opening.h"
#include "Plinth/StringExtensions/StringRegex.h"

// Creates the manager and carries a report from its sections to a saved HTML file and a support
// mail. Construction sets the log up first, and the lines of the unified log are let in only if
// that worked. Sharing then runs in stages: sections are gathered and rendered in a coroutine, a
// main-thread task picks the target path, and the last stage writes the file, reveals it, opens a
// mail and later shows a reminder. A stage that fails, or a save panel that is dismissed, ends in
// a support mail naming the reason; cancellation ends silently.
QUILLET_LOG_COMPONENT("DiagnosticsManager")

namespace {

// A function-local static is built on first use, so the slot is ready however early a caller asks
// for it.
LockedSharedInstance<DiagnosticsManager>& sharedSlot() {
    static LockedSharedInstance<DiagnosticsManager> slot;
    return slot;
}

// The Desktop, else the home folder when there is no Desktop.
QString reportFolder() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Qt can name a Desktop path that does not exist on disk, so a non-empty answer is not enough.
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir()) {
        return desktop;
    }
    return QDir::homePath();
}

} // namespace

std::shared_ptr<DiagnosticsManager>
DiagnosticsManager::make(QList<std::shared_ptr<DiagnosticsReporting>> reporters,
                         DiagnosticsPresentationCopy presentationCopy,
                         std::optional<QList<DiagnosticsReportFilter>> filters,
                         std::shared_ptr<SmartInsightsProviding> smartInsightsProvider, QString supportEmail,
                         DiagnosticsSharingServices services) {
    // The manager has to be owned by a shared_ptr, because both sharing methods call
    // shared_from_this().
    auto manager = std::make_shared<DiagnosticsManager>(
        Passkey{}, std::move(reporters), std::move(presentationCopy), std::move(filters),
        std::move(smartInsightsProvider), std::move(supportEmail), std::move(services));
    // Published only after the constructor has returned, so whoever gets the manager from shared()
    // finds the log's setup already attempted.
    sharedSlot().set(manager);
    return manager;
}

DiagnosticsManager::DiagnosticsManager(Passkey, QList<std::shared_ptr<DiagnosticsReporting>> reporters,
                                       DiagnosticsPresentationCopy presentationCopy,
                                       std::optional<QList<DiagnosticsReportFilter>> filters,
                                       std::shared_ptr<SmartInsightsProviding> smartInsightsProvider,
                                       QString supportEmail, DiagnosticsSharingServices services)
    : m_filename(filenameFor(AppDetails::appName()))
    , m_supportEmail(std::move(supportEmail))
    , m_presentationCopy(std::move(presentationCopy))
    , m_reporters(std::move(reporters))
    , m_filters(std::move(filters))
    , m_smartInsightsProvider(std::move(smartInsightsProvider))
    , m_services(std::move(services)) {
    // setUp() returns an error on failure and nothing on success. The early return skips
    // openFacade(), yet the manager is still complete and can share reports.
    if (const auto failure = m_services.log->setUp()) {
        ErrorTrackingManager::capture(*failure, {});
        QLOG_ERROR_WITH(*failure, QStringLiteral("Failed to setup Diagnostics Logger"));
        return;
    }
    openFacade(m_services.log);
}

QString DiagnosticsManager::filenameFor(const QString& appName) {
    // White space inside the application's name is replaced too: "My  App", with two spaces, gives
    // "My-App-Diagnostics-Report.html".
    return replacing(appName + QStringLiteral(" Diagnostics Report.html"), QStringLiteral("\\s+"),
                     QStringLiteral("-"));
}

std::shared_ptr<DiagnosticsManager> DiagnosticsManager::shared() {
    return sharedSlot().get();
}

void DiagnosticsManager::resetSharedForTesting() {
    sharedSlot().reset();
}

Concurrency::Task<void> DiagnosticsManager::shareDiagnosticReport() {
    // Keeps the manager alive across the wait.
    const auto self = shared_from_this();
    // The built-in sections come first, then one from each reporter in the order the reporters
    // were passed in. This happens outside the try block, so only errors from createReport() are
    // turned into a failure below.
    QList<DiagnosticsSection> sections = DiagnosticsReportBuilder(m_services.log).defaultSections();
    for (const auto& reporter : m_reporters) {
        sections.append(reporter->report());
    }
    // The handlers only fill this in; logging, tracking and the mail are done once, after the try
    // block.
    std::optional<Error> failure;
    try {
        // This name only goes into the report's own filename field. The file on disk is named by
        // m_filename or by the user.
        const DiagnosticsReport report = co_await DiagnosticsReportBuilder::createReport(
            QStringLiteral("Diagnostics-Report.html"), sections, m_filters, m_smartInsightsProvider);
        // The lambda holds the manager and a copy of the report, since this coroutine finishes
        // without waiting for the sharing.
        Concurrency::mainThreadTask([self, report] { self->shareReportViaEmail(report); });
        co_return;
    } catch (const Concurrency::CancellationError&) {
        // Cancellation is not a failure, so nothing is logged and no mail opens. Its handler
        // stands before the general ones, which would otherwise treat it as an error.
        co_return;
    } catch (const std::exception& exception) {
        failure = diagnosticsReportError(DiagnosticsReportError::creationFailed,
                                         QString::fromUtf8(exception.what()));
    } catch (...) {
        failure =
            diagnosticsReportError(DiagnosticsReportError::creationFailed, QStringLiteral("unknown error"));
    }
    // Success and cancellation have already returned, so failure is set whenever this line is
    // reached.
    QLOG_ERROR_WITH(*failure, QStringLiteral("Failed to generate diagnostic report"));
    ErrorTrackingManager::capture(*failure, {});
    Opening::composeSupportEmail(QStringLiteral("Diagnostics report failed to generate"));
}

void DiagnosticsManager::shareReportViaEmail(const DiagnosticsReport& report) {
    const QString folder = reportFolder();
    // Outside a sandbox the report goes straight into the folder; inside one the user has to pick
    // the place, and the folder and name are only proposals.
    if (!m_services.isSandboxed()) {
        writeAndShare(report, QDir(folder).filePath(m_filename));
        return;
    }
    Platform::SavePanelRequest request;
    request.title = m_presentationCopy.savePanelTitle;
    request.message = m_presentationCopy.savePanelMessage;
    request.startingFolder = folder;
    request.proposedName = m_filename;
    request.nameFilters = {QStringLiteral("HTML (*.html *.htm)")};
    request.defaultSuffix = QStringLiteral("html");
    const auto self = shared_from_this();
    // The callback owns the manager and a copy of the report, so both stay valid however late the
    // panel answers.
    m_services.savePanel->begin(request, [self, report](const Platform::SavePanelResult& result) {
        // An OK without a path is handled like a cancel, which makes the dereference below valid.
        if (result.response != Platform::PanelResponse::OK || !result.path) {
            Opening::composeSupportEmail(QStringLiteral("Opted to not save diagnostic report"));
            QLOG_INFO(QStringLiteral("Customer cancelled saving diagnostic report"));
            return;
        }
        self->writeAndShare(report, *result.path);
    });
}

void DiagnosticsManager::writeAndShare(const DiagnosticsReport& report, const QString& target) {
    // Replaces a report saved earlier under the same name. The result is ignored because usually
    // there is nothing to remove.
    QFile::remove(target);
    QLOG_INFO(QStringLiteral("Writing diagnostic report to ") + QUrl::fromLocalFile(target).toString());
    QFile file(target);
    // QFile buffers its writes, so a full disk may show only at flush(). The chain stops at the
    // first step that fails, and errorString() then describes that step.
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(report.data) == report.data.size() && file.flush();
    if (!written) {
        const Error error = diagnosticsReportError(DiagnosticsReportError::writeFailed, file.errorString());
        ErrorTrackingManager::capture(error, {});
        QLOG_ERROR_WITH(error, QStringLiteral("Failed to write diagnostic report to file"));
        Opening::composeSupportEmail(QStringLiteral("Diagnostics report couldn't be written to Desktop"));
        return;
    }
    // Closed before the file manager and the mail program are pointed at the file.
    file.close();

    m_services.fileRevealer->reveal(target);
    const Platform::Sharing::EmailDraft draft{AppDetails::appName() + QLatin1Char(' ') +
                                                  AppDetails::versionWithBuild() +
                                                  QStringLiteral(" feedback"),
                                              {m_supportEmail},
                                              {target}};
    // A mail program that could not be started counts as no service at all.
    const auto& composer = m_services.emailComposer;
    // The order matters: the null check guards both calls, and compose() is tried only when the
    // service says it is available.
    if (!composer || !composer->isAvailable() || !composer->compose(draft)) {
        Opening::composeSupportEmail(QString());
        QLOG_INFO(QStringLiteral("Email composition service not available"));
    }

    const QString fileName = QFileInfo(target).fileName();
    // The reminder follows whether or not a mail program opened. It captures copies of what it
    // shows instead of the manager, so it does not depend on the manager still existing.
    Concurrency::delayedTask(3.0, [copy = m_presentationCopy, showAlert = m_services.showAlert, fileName] {
        showAlert({copy.manualAttachmentAlertTitle, copy.manualAttachmentAlertMessage(fileName),
                   copy.confirmationButtonTitle});
    });
}
