/*
 * Stores named context entries for later events to copy.
 */
#include "ErrorReportingScope.h"

namespace Platform::ErrorReporting {

void Scope::setContext(const QString& key, const QVariantMap& value) {
    m_contexts.insert(key, value);
}

} // namespace Platform::ErrorReporting
