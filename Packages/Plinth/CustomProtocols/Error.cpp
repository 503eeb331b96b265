/*
 * Joins an error's three parts, and when the description is empty shows its domain and code
 * instead, such as "QuilletDBError error 3".
 */
#include "Error.h"

Error::Error(QString domain, int code, QString description)
    : m_domain(std::move(domain))
    , m_code(code)
    , m_description(std::move(description)) {}

QString Error::toString() const {
    return m_description.isEmpty() ? QStringLiteral("%1 error %2").arg(m_domain).arg(m_code) : m_description;
}
