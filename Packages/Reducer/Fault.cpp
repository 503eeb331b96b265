/*
 * Hands each fault to the one process-wide reporter, or logs it as an error when that reporter is
 * empty.
 */
#include "Fault.h"

#include <utility>

#include <QString>

#include "Plinth/Diagnosing/Log.h"

QUILLET_LOG_COMPONENT("Reducer")

namespace Reducer {

namespace {

FaultReporter& currentReporter() {
    static FaultReporter reporter;
    return reporter;
}

} // namespace

void reportFault(const std::string& message, std::source_location location) {
    if (const auto& reporter = currentReporter()) {
        reporter(message, location);
        return;
    }
    QLOG_ERROR(QString::fromStdString(message));
}

// Swaps the reporters and keeps the old one for the destructor, so nested scopes must end in
// reverse order.
FaultReporterScope::FaultReporterScope(FaultReporter reporter)
    : m_previous(std::exchange(currentReporter(), std::move(reporter))) {}

FaultReporterScope::~FaultReporterScope() {
    currentReporter() = std::move(m_previous);
}

} // namespace Reducer
