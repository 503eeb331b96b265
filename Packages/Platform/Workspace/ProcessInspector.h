#pragma once

#include <optional>

#include <QString>

namespace Platform {

// What the workspace needs to know about another process of the same user.
class ProcessInspector {
public:
    virtual ~ProcessInspector();

    // The value of one variable of the environment the process started with; nothing when the
    // variable is unset or the process cannot be read.
    virtual std::optional<QString> environmentValue(qint64 processIdentifier, const QString& name) const = 0;
    // The file name of the process's executable, empty when unknown.
    virtual QString executableName(qint64 processIdentifier) const = 0;
};

} // namespace Platform
