/*
 * Starts, stores, restores and prints the statistics of one migration run. Writing goes from
 * rawValue() through toJson(); reading goes from fromRawValue() through fromJson(), which overlays
 * the stored fields on a fresh() value. Dates travel as seconds from one shared reference date,
 * and the two conversion helpers must stay inverse to each other for a stored value to compare
 * equal after reading. Reading reports a failure as an absent result and never hands out half-read
 * statistics.
 */
#include "TaggerActionMigrationStatistics.h"

#include <cmath>

#include <QJsonArray>
#include <QTimeZone>

#include "Plinth/CodableExtensions/JSONDecoder.h"
#include "Plinth/CodableExtensions/JSONDecoding.h"
#include "Plinth/CodableExtensions/JSONStringEncoding.h"

namespace {

const QDateTime& referenceDate() {
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return reference;
}

// Dividing by 1000.0 keeps the milliseconds: 1500 ms after the reference date becomes 1.5. An
// invalid date gives 0, because msecsTo() returns 0 for it.
double secondsSinceReferenceDate(const QDateTime& date) {
    return static_cast<double>(referenceDate().msecsTo(date)) / 1000.0;
}

// Rounding undoes the small binary error of a decimal fraction, which a plain cast would turn into
// a lost millisecond. So 1.5 becomes 1500 ms again. The range check must come before the cast,
// since converting a double that does not fit into qint64 is undefined.
std::optional<QDateTime> dateFromSeconds(const QJsonValue& json) {
    if (!json.isDouble() || !std::isfinite(json.toDouble())) {
        return std::nullopt;
    }
    const double milliseconds = std::round(json.toDouble() * 1000.0);
    // QDateTime covers far more than any stored run; beyond it the value is no date.
    if (std::fabs(milliseconds) > 1e17) {
        return std::nullopt;
    }
    return referenceDate().addMSecs(static_cast<qint64>(milliseconds));
}

// A missing or null field leaves the value as it is; any other wrong value fails the whole reading.
template <class T, class Read>
bool readField(const QJsonObject& object, const char* key, T& value, Read read) {
    // object.value() gives an undefined value for a missing key, which is how absence is told from
    // a wrong type.
    const QJsonValue json = object.value(QLatin1String(key));
    if (json.isUndefined() || json.isNull()) {
        return true;
    }
    auto decoded = read(json);
    if (!decoded) {
        return false;
    }
    // The target is assigned only after decoding has succeeded, so a failed field keeps its former
    // value.
    value = std::move(*decoded);
    return true;
}

bool readCounter(const QJsonObject& object, const char* key, qint64& value) {
    return readField(object, key, value,
                     [](const QJsonValue& json) { return JSONDecoding<qint64>::decode(json); });
}

} // namespace

TaggerActionMigrationStatistics TaggerActionMigrationStatistics::fresh() {
    TaggerActionMigrationStatistics statistics;
    statistics.startTime = QDateTime::currentDateTimeUtc();
    return statistics;
}

QJsonObject TaggerActionMigrationStatistics::toJson() const {
    QJsonObject object{
        {QStringLiteral("totalWorkflowsFound"), totalWorkflowsFound},
        {QStringLiteral("totalTagsFound"), totalTagsFound},
        {QStringLiteral("validRecords"), validRecords},
        {QStringLiteral("invalidRecords"), invalidRecords},
        {QStringLiteral("successfullyMigrated"), successfullyMigrated},
        {QStringLiteral("failed"), failed},
        {QStringLiteral("errors"), QJsonArray::fromStringList(errors)},
        {QStringLiteral("startTime"), secondsSinceReferenceDate(startTime)},
    };
    if (endTime) {
        object.insert(QStringLiteral("endTime"), secondsSinceReferenceDate(*endTime));
    }
    return object;
}

std::optional<TaggerActionMigrationStatistics>
TaggerActionMigrationStatistics::fromJson(const QJsonValue& json) {
    if (!json.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = json.toObject();
    // Starting from fresh values is what gives a missing field its default; a missing startTime
    // therefore becomes the time of reading.
    TaggerActionMigrationStatistics statistics = fresh();
    std::optional<QDateTime> endTime;
    // The chain stops at the first unreadable field, and the partly filled statistics are then
    // dropped as a whole.
    const bool readable =
        readCounter(object, "totalWorkflowsFound", statistics.totalWorkflowsFound) &&
        readCounter(object, "totalTagsFound", statistics.totalTagsFound) &&
        readCounter(object, "validRecords", statistics.validRecords) &&
        readCounter(object, "invalidRecords", statistics.invalidRecords) &&
        readCounter(object, "successfullyMigrated", statistics.successfullyMigrated) &&
        readCounter(object, "failed", statistics.failed) &&
        readField(object, "errors", statistics.errors,
                  [](const QJsonValue& value) { return JSONDecoding<QStringList>::decode(value); }) &&
        readField(object, "startTime", statistics.startTime, dateFromSeconds) &&
        readField(object, "endTime", endTime, [](const QJsonValue& value) {
            // The outer optional says whether the reading worked, the inner one is the endTime
            // itself; readField unwraps only the outer one.
            const auto date = dateFromSeconds(value);
            return date ? std::optional<std::optional<QDateTime>>(date) : std::nullopt;
        });
    if (!readable) {
        return std::nullopt;
    }
    statistics.endTime = endTime;
    return statistics;
}

QString TaggerActionMigrationStatistics::rawValue() const {
    JSONEncoder encoder;
    return toJSONString(toJson(), encoder, JSONEncoder::OutputFormatting::compact).value_or(QString());
}

std::optional<TaggerActionMigrationStatistics>
TaggerActionMigrationStatistics::fromRawValue(const QString& text) {
    // Text that is no JSON fails here; valid JSON that is not an object, such as a number, is
    // refused by fromJson().
    const auto parsed = JSONDecoder().parse(text.toUtf8());
    if (parsed.isFailure()) {
        return std::nullopt;
    }
    return fromJson(parsed.value());
}

QString TaggerActionMigrationStatistics::description() const {
    // The last arg() call fills %7 and %8 in one pass, so a "%8" that happens to stand inside an
    // error text is not taken for the place of the start time.
    QString text = QStringLiteral("totalWorkflowsFound: %1, totalTagsFound: %2, validRecords: %3, "
                                  "invalidRecords: %4, successfullyMigrated: %5, failed: %6, errors: [%7], "
                                  "startTime: %8")
                       .arg(totalWorkflowsFound)
                       .arg(totalTagsFound)
                       .arg(validRecords)
                       .arg(invalidRecords)
                       .arg(successfullyMigrated)
                       .arg(failed)
                       .arg(errors.join(QStringLiteral("; ")), startTime.toString(Qt::ISODateWithMs));
    if (endTime) {
        text += QStringLiteral(", endTime: ") + endTime->toString(Qt::ISODateWithMs);
    }
    return text;
}
