/*
 * Builds events and turns them into JSON. messageEvent() and errorEvent() both start from
 * makeEvent() and add their own content; payload() later writes the stored fields out, passing
 * context values through jsonValue(). An event copies what it needs from the options and the
 * scope, so it can be serialized without them.
 */
#include "ErrorReportingEvent.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QUuid>

#include "Platform/ErrorReporting/ErrorReportingClientIdentity.h"

namespace Platform::ErrorReporting {

namespace {

// Fills in what both kinds of event share. Copying the contexts here fixes them: a later
// setContext() does not change an event already made.
Event makeEvent(EventLevel level, const Options& options, const Scope& scope) {
    Event event;
    event.id = QUuid::createUuid().toString(QUuid::Id128);
    event.timestamp = QDateTime::currentDateTimeUtc();
    event.level = level;
    event.contexts = scope.contexts();
    event.releaseName = options.releaseName;
    event.distribution = options.distribution;
    event.environment = options.environment;
    return event;
}

// Context values may be of any kind; what JSON cannot hold directly is sent as its text.
QJsonValue jsonValue(const QVariant& value) {
    // Maps and lists are walked here, element by element, so that a date or byte array nested
    // inside them gets the same treatment as one at the top.
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            object.insert(it.key(), jsonValue(it.value()));
        }
        return object;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QJsonArray array;
        for (const QVariant& element : value.toList()) {
            array.append(jsonValue(element));
        }
        return array;
    }
    case QMetaType::QDateTime:
        // Converted to UTC, so 14:00 at offset +02:00 is written as 12:00:00.000Z on the same
        // date.
        return value.toDateTime().toUTC().toString(Qt::ISODateWithMs);
    case QMetaType::QByteArray:
        // Bytes that are not valid UTF-8 turn into replacement characters.
        return QString::fromUtf8(value.toByteArray());
    default:
        break;
    }
    const QJsonValue direct = QJsonValue::fromVariant(value);
    // A null result is accepted only when the variant itself is invalid or null. From a variant
    // that holds something, it means JSON has no direct form for the value, and the text forms
    // below take over.
    if (!direct.isNull() || !value.isValid() || value.isNull()) {
        return direct;
    }
    if (value.canConvert<QString>()) {
        return value.toString();
    }
    // The last resort names the type, which keeps the entry visible in the report.
    return QStringLiteral("<%1>").arg(QString::fromLatin1(value.typeName()));
}

} // namespace

Event Event::messageEvent(const QString& text, const Options& options, const Scope& scope) {
    Event event = makeEvent(EventLevel::Info, options, scope);
    event.message = text;
    return event;
}

Event Event::errorEvent(const Error& error, const Options& options, const Scope& scope) {
    Event event = makeEvent(EventLevel::Error, options, scope);
    event.error = error;
    return event;
}

QByteArray Event::payload() const {
    QJsonObject object{
        {QStringLiteral("event_id"), id},
        {QStringLiteral("timestamp"), timestamp.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("platform"), QStringLiteral("native")},
        {QStringLiteral("level"),
         level == EventLevel::Error ? QStringLiteral("error") : QStringLiteral("info")},
        {QStringLiteral("sdk"), QJsonObject{{QStringLiteral("name"), QString::fromLatin1(clientName)},
                                            {QStringLiteral("version"), QString::fromLatin1(clientVersion)}}},
    };
    // Empty settings are left out of the payload instead of being sent as empty text.
    if (!releaseName.isEmpty()) {
        object.insert(QStringLiteral("release"), releaseName);
    }
    if (!distribution.isEmpty()) {
        object.insert(QStringLiteral("dist"), distribution);
    }
    if (!environment.isEmpty()) {
        object.insert(QStringLiteral("environment"), environment);
    }
    // The presence of an error decides between exception and message, not the level, so a payload
    // carries one of them and never both.
    if (error) {
        // The error's domain serves as the exception type, and its code travels as text: code 5 is
        // sent as "5".
        const QJsonObject exception{
            {QStringLiteral("type"), error->domain()},
            {QStringLiteral("value"), error->toString()},
            {QStringLiteral("mechanism"),
             QJsonObject{{QStringLiteral("type"), QStringLiteral("generic")},
                         {QStringLiteral("handled"), true},
                         {QStringLiteral("data"),
                          QJsonObject{{QStringLiteral("code"), QString::number(error->code())}}}}},
        };
        object.insert(QStringLiteral("exception"),
                      QJsonObject{{QStringLiteral("values"), QJsonArray{exception}}});
    } else {
        object.insert(QStringLiteral("message"), QJsonObject{{QStringLiteral("formatted"), message}});
    }
    QJsonObject contextObject;
    // An entry holding an empty map is still written, as an empty object; the contexts key is
    // missing only when no entry was set.
    for (auto it = contexts.cbegin(); it != contexts.cend(); ++it) {
        contextObject.insert(it.key(), jsonValue(it.value()));
    }
    if (!contextObject.isEmpty()) {
        object.insert(QStringLiteral("contexts"), contextObject);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace Platform::ErrorReporting
