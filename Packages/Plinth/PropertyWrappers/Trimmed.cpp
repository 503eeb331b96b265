/*
 * Trims text on construction and assignment, so texts that differ only in outer white space
 * compare and hash as equal.
 */
#include "Trimmed.h"

#include <QHashFunctions>

Trimmed::Trimmed(const QString& wrappedValue)
    : m_value(wrappedValue.trimmed()) {}

void Trimmed::setWrappedValue(const QString& value) {
    m_value = value.trimmed();
}

Trimmed& Trimmed::operator=(const QString& value) {
    setWrappedValue(value);
    return *this;
}

size_t qHash(const Trimmed& value, size_t seed) {
    return qHash(value.wrappedValue(), seed);
}
