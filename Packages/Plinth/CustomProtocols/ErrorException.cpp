/*
 * Renders the error's text once at construction, so what() returns a pointer that lives as long as
 * the exception.
 */
#include "ErrorException.h"

ErrorException::ErrorException(Error error)
    : m_error(std::move(error))
    , m_what(m_error.toString().toStdString()) {}

const char* ErrorException::what() const noexcept {
    return m_what.c_str();
}
