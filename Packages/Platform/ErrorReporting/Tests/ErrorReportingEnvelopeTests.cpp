#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>

#include <gtest/gtest.h>

#include "Platform/ErrorReporting/ErrorReportingEnvelope.h"
#include "Platform/ErrorReporting/ErrorReportingEvent.h"

using namespace Platform::ErrorReporting;

namespace {

Options sampleOptions() {
    Options options;
    options.releaseName = QStringLiteral("0.1.0 (7) Debian");
    options.distribution = QStringLiteral("7");
    options.environment = QStringLiteral("Production");
    return options;
}

QJsonObject object(const QByteArray& line) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.constData();
    return document.object();
}

struct SplitEnvelope {
    QJsonObject header;
    QJsonObject itemHeader;
    QByteArray payload;
};

SplitEnvelope split(const QByteArray& bytes) {
    const qsizetype first = bytes.indexOf('\n');
    const qsizetype second = bytes.indexOf('\n', first + 1);
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    SplitEnvelope parts{object(bytes.left(first)), object(bytes.mid(first + 1, second - first - 1)), {}};
    parts.payload = bytes.mid(second + 1, parts.itemHeader.value(QStringLiteral("length")).toInteger());
    EXPECT_EQ(bytes.size(), second + 1 + parts.payload.size() + 1) << "one payload, then a final line feed";
    return parts;
}

} // namespace

TEST(ErrorReportingEnvelope, MessageEventIsOneEventItemWhoseLengthCountsBytes) {
    Scope scope;
    const Event event =
        Event::messageEvent(QStringLiteral("Initial launch — ünïcode"), sampleOptions(), scope);
    const SplitEnvelope parts = split(envelope(event));

    EXPECT_EQ(parts.header.value(QStringLiteral("event_id")).toString(), event.id);
    EXPECT_EQ(event.id.size(), 32);
    EXPECT_EQ(parts.itemHeader.value(QStringLiteral("type")).toString(), QStringLiteral("event"));
    EXPECT_EQ(parts.itemHeader.value(QStringLiteral("content_type")).toString(),
              QStringLiteral("application/json"));

    const QJsonObject payload = object(parts.payload);
    EXPECT_EQ(payload.value(QStringLiteral("event_id")).toString(), event.id);
    EXPECT_EQ(payload.value(QStringLiteral("level")).toString(), QStringLiteral("info"));
    EXPECT_EQ(
        payload.value(QStringLiteral("message")).toObject().value(QStringLiteral("formatted")).toString(),
        QStringLiteral("Initial launch — ünïcode"));
    EXPECT_EQ(payload.value(QStringLiteral("release")).toString(), QStringLiteral("0.1.0 (7) Debian"));
    EXPECT_EQ(payload.value(QStringLiteral("dist")).toString(), QStringLiteral("7"));
    EXPECT_EQ(payload.value(QStringLiteral("environment")).toString(), QStringLiteral("Production"));
    EXPECT_FALSE(payload.contains(QStringLiteral("exception")));
}

TEST(ErrorReportingEnvelope, ErrorEventCarriesTheErrorAndTheScopeContexts) {
    Scope scope;
    scope.setContext(
        QStringLiteral("Custom Metadata"),
        {{QStringLiteral("workflow"), QStringLiteral("Resize")},
         {QStringLiteral("attempts"), 3},
         {QStringLiteral("when"), QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7), Qt::UTC)},
         {QStringLiteral("where"), QPoint(1, 2)},
         {QStringLiteral("nested"), QVariantMap{{QStringLiteral("list"), QVariantList{1, true}}}}});
    const Error error(QStringLiteral("QuilletDBError"), 4, QStringLiteral("The tag could not be saved"));
    const Event event = Event::errorEvent(error, sampleOptions(), scope);
    const QJsonObject payload = object(split(envelope(event)).payload);

    EXPECT_EQ(payload.value(QStringLiteral("level")).toString(), QStringLiteral("error"));
    const QJsonObject exception = payload.value(QStringLiteral("exception"))
                                      .toObject()
                                      .value(QStringLiteral("values"))
                                      .toArray()
                                      .first()
                                      .toObject();
    EXPECT_EQ(exception.value(QStringLiteral("type")).toString(), QStringLiteral("QuilletDBError"));
    EXPECT_EQ(exception.value(QStringLiteral("value")).toString(),
              QStringLiteral("The tag could not be saved"));
    EXPECT_EQ(exception.value(QStringLiteral("mechanism"))
                  .toObject()
                  .value(QStringLiteral("data"))
                  .toObject()
                  .value(QStringLiteral("code")),
              QStringLiteral("4"));

    const QJsonObject metadata = payload.value(QStringLiteral("contexts"))
                                     .toObject()
                                     .value(QStringLiteral("Custom Metadata"))
                                     .toObject();
    EXPECT_EQ(metadata.value(QStringLiteral("workflow")).toString(), QStringLiteral("Resize"));
    EXPECT_EQ(metadata.value(QStringLiteral("attempts")).toInt(), 3);
    EXPECT_EQ(metadata.value(QStringLiteral("when")).toString(), QStringLiteral("2025-03-04T05:06:07.000Z"));
    EXPECT_EQ(metadata.value(QStringLiteral("where")).toString(), QStringLiteral("<QPoint>"));
    EXPECT_EQ(metadata.value(QStringLiteral("nested")).toObject().value(QStringLiteral("list")).toArray(),
              (QJsonArray{1, true}));
}
