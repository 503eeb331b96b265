/*
 * Builds the error for a failed report by choosing a localized sentence for the kind and putting
 * the reason into it.
 */
#include "DiagnosticsReportError.h"

#include "Plinth/Localization/Localized.h"

Error diagnosticsReportError(DiagnosticsReportError kind, const QString& reason) {
    QString description;
    switch (kind) {
    case DiagnosticsReportError::creationFailed:
        description = localized(
            "error.diagnosticsReport.creationFailed", "The diagnostics report could not be created: %1",
            "Error description when building the diagnostics report failed. %1 is the reason.");
        break;
    case DiagnosticsReportError::writeFailed:
        description =
            localized("error.diagnosticsReport.writeFailed", "The diagnostics report could not be saved: %1",
                      "Error description when writing the diagnostics report file failed. %1 is the reason.");
        break;
    }
    // The enum's number becomes the error code, so writeFailed is reported as code 2 and
    // renumbering the enum changes reported codes. A translation has to keep "%1", or the reason
    // is lost.
    return Error(QStringLiteral("DiagnosticsReportError"), static_cast<int>(kind), description.arg(reason));
}
