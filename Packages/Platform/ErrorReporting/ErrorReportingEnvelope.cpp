/*
 * Frames an event's JSON payload with the two header lines that the envelope format puts before
 * it.
 */
#include "ErrorReportingEnvelope.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "Platform/ErrorReporting/ErrorReportingClientIdentity.h"

namespace Platform::ErrorReporting {

QByteArray envelope(const Event& event) {
    // Serialized once, because the length in the item header must match the bytes appended below.
    const QByteArray payload = event.payload();
    const QJsonObject header{
        {QStringLiteral("event_id"), event.id},
        {QStringLiteral("sdk"), QJsonObject{{QStringLiteral("name"), QString::fromLatin1(clientName)},
                                            {QStringLiteral("version"), QString::fromLatin1(clientVersion)}}},
    };
    const QJsonObject itemHeader{
        {QStringLiteral("type"), QStringLiteral("event")},
        {QStringLiteral("length"), payload.size()},
        {QStringLiteral("content_type"), QStringLiteral("application/json")},
    };
    // Compact JSON contains no raw line breaks, so each newline ends exactly one part; the last
    // one is not counted in the length.
    return QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n' +
           QJsonDocument(itemHeader).toJson(QJsonDocument::Compact) + '\n' + payload + '\n';
}

} // namespace Platform::ErrorReporting
