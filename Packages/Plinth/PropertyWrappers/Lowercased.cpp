/*
 * Lower-cases text on construction and assignment, so that equality and hashing, which work on the
 * stored form, ignore the case written.
 */
#include "Lowercased.h"

#include <QHashFunctions>

Lowercased::Lowercased(const QString& wrappedValue)
    : m_value(wrappedValue.toLower()) {}

void Lowercased::setWrappedValue(const QString& value) {
    m_value = value.toLower();
}

Lowercased& Lowercased::operator=(const QString& value) {
    setWrappedValue(value);
    return *this;
}

size_t qHash(const Lowercased& value, size_t seed) {
    return qHash(value.wrappedValue(), seed);
}
