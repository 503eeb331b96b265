#pragma once

#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include "Platform/ErrorReporting/ErrorReportingOptions.h"
#include "Platform/ErrorReporting/ErrorReportingScope.h"
#include "Plinth/CustomProtocols/Error.h"

namespace Platform::ErrorReporting {

enum class EventLevel { Info, Error };

// One report: a message or an error, with the scope's context entries as they were when it was captured.
struct Event {
    QString id;
    QDateTime timestamp;
    EventLevel level = EventLevel::Info;
    QString message;
    std::optional<Error> error;
    QMap<QString, QVariantMap> contexts;
    QString releaseName;
    QString distribution;
    QString environment;

    static Event messageEvent(const QString& text, const Options& options, const Scope& scope);
    static Event errorEvent(const Error& error, const Options& options, const Scope& scope);

    // The event as the reporting service's JSON event payload.
    QByteArray payload() const;
};

} // namespace Platform::ErrorReporting
