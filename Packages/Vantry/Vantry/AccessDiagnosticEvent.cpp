/*
 * Builds events by moving the text into a case struct, which the matching constructor then stores
 * as the active alternative of the variant.
 */
#include "AccessDiagnosticEvent.h"

#include <utility>

AccessDiagnosticEvent::AccessDiagnosticEvent(Operation value)
    : m_value(std::move(value)) {}

AccessDiagnosticEvent::AccessDiagnosticEvent(Failure value)
    : m_value(std::move(value)) {}

AccessDiagnosticEvent AccessDiagnosticEvent::operation(QString name) {
    return Operation{std::move(name)};
}

AccessDiagnosticEvent AccessDiagnosticEvent::failure(QString category) {
    return Failure{std::move(category)};
}
