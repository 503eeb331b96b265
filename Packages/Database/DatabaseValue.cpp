/*
 * Converts between Qt types and the five kinds of value SQLite stores. Dates have no kind of their
 * own: they go in as UTC text and come back through one hand-written parser, shared by the UTF-16
 * and Latin-1 overloads. The parser moves a single position through the text and accepts it only
 * if the whole text is used up and names a real date and time.
 */
#include "DatabaseValue.h"

#include <algorithm>
#include <initializer_list>

#include <QTimeZone>

namespace {

// Works for both QChar and QLatin1Char. Digits of other scripts are refused, because the parser
// subtracts '0' to get the digit's value.
template <class Character>
bool isAsciiDigit(Character character) {
    return character.unicode() >= '0' && character.unicode() <= '9';
}

// "yyyy-MM-dd HH:mm", optionally ":ss", then optionally "." and digits of which the first three count.
// Read by hand: tag queries decode two dates per row, and a regular expression made them the bulk of the
// menu's build time.
template <class TextView>
std::optional<QDateTime> parseDate(TextView view) {
    qsizetype position = 0;
    // Reads exactly the given count of digits or fails; "2024" builds up as 2, 20, 202, 2024. The
    // length is checked first, so the loop cannot index past the end.
    const auto number = [&](qsizetype digits) -> std::optional<int> {
        if (position + digits > view.size()) {
            return std::nullopt;
        }
        int value = 0;
        for (const qsizetype end = position + digits; position < end; ++position) {
            if (!isAsciiDigit(view[position])) {
                return std::nullopt;
            }
            value = value * 10 + (view[position].unicode() - '0');
        }
        return value;
    };
    // Steps over one character if it is among the accepted ones, and otherwise leaves the position
    // alone, so an optional part can be probed.
    const auto separator = [&](std::initializer_list<char16_t> accepted) {
        if (position < view.size() &&
            std::find(accepted.begin(), accepted.end(), view[position].unicode()) != accepted.end()) {
            ++position;
            return true;
        }
        return false;
    };
    // These lines must stay in this order, since each one continues where the previous one
    // stopped. A failure is not acted on until the check below, which needs all five parts.
    const auto year = number(4);
    const auto month = separator({u'-'}) ? number(2) : std::nullopt;
    const auto day = separator({u'-'}) ? number(2) : std::nullopt;
    const auto hour = separator({u' ', u'T'}) ? number(2) : std::nullopt;
    const auto minute = separator({u':'}) ? number(2) : std::nullopt;
    if (!year || !month || !day || !hour || !minute) {
        return std::nullopt;
    }
    int second = 0;
    int millisecond = 0;
    if (separator({u':'})) {
        const auto seconds = number(2);
        if (!seconds) {
            return std::nullopt;
        }
        second = *seconds;
        if (separator({u'.'})) {
            const qsizetype fractionStart = position;
            // The first digit counts hundreds of milliseconds: ".5" gives 500, and ".12345" gives
            // 100 + 20 + 3 = 123. After three digits the scale is 0 and further digits are
            // skipped, not rounded.
            int scale = 100;
            for (; position < view.size() && isAsciiDigit(view[position]); ++position) {
                if (scale > 0) {
                    millisecond += (view[position].unicode() - '0') * scale;
                    scale /= 10;
                }
            }
            // A point with no digit after it is refused.
            if (position == fractionStart) {
                return std::nullopt;
            }
        }
    }
    // Leftover text fails the parse, so a suffix such as "+01:00" is refused rather than ignored
    // and read as UTC.
    if (position != view.size()) {
        return std::nullopt;
    }
    const QDate date(*year, *month, *day);
    const QTime time(*hour, *minute, second, millisecond);
    // Digits in the right places can still name nothing real, such as 30 February or 24:00.
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    static const QTimeZone utc = QTimeZone::utc();
    return QDateTime(date, time, utc);
}

} // namespace

DatabaseValue::DatabaseValue(double value)
    : m_storage(value) {}

DatabaseValue::DatabaseValue(const QString& text)
    : m_storage(text) {}

DatabaseValue::DatabaseValue(const QByteArray& bytes)
    : m_storage(bytes) {}

// The value holds text from here on, so it equals a value made from the same text.
DatabaseValue::DatabaseValue(const QDateTime& date)
    : m_storage(textFromDate(date)) {}

QString DatabaseValue::description() const {
    struct Describe {
        QString operator()(std::monostate) const { return QStringLiteral("NULL"); }
        QString operator()(qint64 value) const { return QString::number(value); }
        // Seventeen significant digits tell any two doubles apart, at the price of showing 0.1 as
        // 0.10000000000000001.
        QString operator()(double value) const { return QString::number(value, 'g', 17); }
        QString operator()(const QString& text) const { return QLatin1Char('"') + text + QLatin1Char('"'); }
        QString operator()(const QByteArray& bytes) const {
            return QStringLiteral("<%1 bytes>").arg(bytes.size());
        }
    };
    return std::visit(Describe{}, m_storage);
}

QString DatabaseValue::textFromDate(const QDateTime& date) {
    // Converting to UTC first can change the day: 01:30 on 5 March at UTC+2 is stored as "03-04
    // 23:30" after the year.
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

std::optional<QDateTime> DatabaseValue::dateFromText(const QString& text) {
    return parseDate(QStringView(text));
}

std::optional<QDateTime> DatabaseValue::dateFromText(QLatin1StringView text) {
    return parseDate(text);
}
