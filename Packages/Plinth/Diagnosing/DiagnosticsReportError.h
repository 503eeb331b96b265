#pragma once

#include <QString>

#include "Plinth/CustomProtocols/Error.h"

// What can go wrong with the diagnostics report.
enum class DiagnosticsReportError { creationFailed = 1, writeFailed = 2 };

// The error with its localized description; the reason says what the underlying operation reported.
Error diagnosticsReportError(DiagnosticsReportError kind, const QString& reason);
