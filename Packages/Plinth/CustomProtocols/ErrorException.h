#pragma once

#include <exception>
#include <string>

#include "Plinth/CustomProtocols/Error.h"

// An Error thrown by an operation that fails: callers catch ErrorException and log or show error().
class ErrorException : public std::exception {
public:
    explicit ErrorException(Error error);

    const Error& error() const noexcept { return m_error; }
    const char* what() const noexcept override;

private:
    Error m_error;
    std::string m_what;
};
