/*
 * Holds exactly one of two cases in a variant, so a step name and a failure category stay distinct
 * although both are text.
 */
#pragma once

#include <variant>

#include <QString>

// A named step of the service began, or failed.
class AccessDiagnosticEvent {
public:
    struct Operation {
        QString name;
        bool operator==(const Operation& other) const = default;
    };
    struct Failure {
        QString category;
        bool operator==(const Failure& other) const = default;
    };

    // Not explicit: the factories return a bare Operation or Failure and rely on this conversion.
    AccessDiagnosticEvent(Operation value);
    AccessDiagnosticEvent(Failure value);

    static AccessDiagnosticEvent operation(QString name);
    static AccessDiagnosticEvent failure(QString category);

    // Null when the event holds the other case; otherwise it points into this event and must not
    // outlive it.
    template <typename Case>
    const Case* as() const {
        return std::get_if<Case>(&m_value);
    }

    bool operator==(const AccessDiagnosticEvent& other) const = default;

private:
    std::variant<Operation, Failure> m_value;
};
