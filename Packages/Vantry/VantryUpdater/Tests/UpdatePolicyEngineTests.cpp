/*
 * Checks which release the policy offers, whatever order the feed lists them in. A table row
 * describes its releases as Fields; release() turns each into an UpdateRelease, evaluate() chooses
 * among them, and offered() flattens the answer to a text that is compared with the row's
 * expectation. Each row runs twice, as written and reversed. The second test compares whole
 * results instead, as that text carries no more of a release than its identifier.
 */
#include <gtest/gtest.h>

#include "Vantry/VantryUpdater/UpdatePolicyEngine.h"

namespace {

// Fixed, and with a fraction of a second: a result that read the clock itself or dropped the 250
// ms would not compare equal to it.
const QDateTime now(QDate(2026, 12, 17), QTime(12, 30, 15, 250), Qt::UTC);

// The constructor's defaults let a table row stop after the last value it needs: {"101", "a"} is
// compatible, not critical and has neither date nor channel. Values go by position, so a row that
// makes a release incompatible must first fill identifier, date and channel with {}.
struct Fields {
    Fields(QString version_, QString id_ = {}, std::optional<QDateTime> date_ = {},
           std::optional<QString> channel_ = {}, bool compatible_ = true, bool critical_ = false)
        : version(std::move(version_))
        , id(std::move(id_))
        , date(std::move(date_))
        , channel(std::move(channel_))
        , compatible(compatible_)
        , critical(critical_) {}

    QString version;
    QString id;
    std::optional<QDateTime> date;
    std::optional<QString> channel;
    bool compatible;
    bool critical;
};

// An empty identifier is replaced by the version, so rows whose versions differ can leave it out
// and expect the version: {"102"} is offered as 102. Rows that repeat a version need identifiers
// of their own, as {"101", "a"} and {"101", "b"}, or the expected text could not tell which one
// was chosen.
UpdateRelease release(const Fields& fields) {
    return UpdateRelease(UpdateRelease::ID(fields.id.isEmpty() ? fields.version : fields.id), fields.version,
                         fields.version, fields.date, std::nullopt, fields.critical, false, fields.channel,
                         std::nullopt, std::nullopt, fields.compatible);
}

// Gives the identifier of an installable release, else a word for the state. No row expects
// "upToDate(other)" or "other", so a wrong moment or a third state fails with a readable text.
QString offered(const UpdateAvailability& result) {
    if (const auto* installable = result.as<UpdateAvailability::Installable>()) {
        return installable->release.id().rawValue();
    }
    if (const auto* upToDate = result.as<UpdateAvailability::UpToDate>()) {
        return upToDate->lastCheckedAt == now ? QStringLiteral("upToDate(now)")
                                              : QStringLiteral("upToDate(other)");
    }
    return QStringLiteral("other");
}

} // namespace

TEST(UpdatePolicyEngine, Selection) {
    // Two moments a day apart, for the rows whose versions tie and are settled by date or, when
    // both releases carry day1, by identifier.
    const QDateTime day1(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC);
    const QDateTime day2 = day1.addDays(1);
    const struct {
        const char* name;
        QList<Fields> releases;
        QString current;
        QSet<QString> channels;
        // The text offered() must give for both feed orders.
        QString expected;
    } cases[] = {
        {"nothing in the feed", {}, QStringLiteral("100"), {}, QStringLiteral("upToDate(now)")},
        {"an equal version is not offered",
         {{QStringLiteral("1.0.1")}},
         QStringLiteral("1.0.1"),
         {},
         QStringLiteral("upToDate(now)")},
        {"nor one that differs only in case",
         {{QStringLiteral("1.0B1")}},
         QStringLiteral("1.0b1"),
         {},
         QStringLiteral("upToDate(now)")},
        {"a newer incompatible release",
         {{QStringLiteral("200"), {}, {}, {}, false}},
         QStringLiteral("100"),
         {},
         QStringLiteral("upToDate(now)")},
        {"numeric, not text order",
         {{QStringLiteral("100")}},
         QStringLiteral("99"),
         {},
         QStringLiteral("100")},
        {"the newest newer release",
         {{QStringLiteral("1.0.0")}, {QStringLiteral("1.0.1")}, {QStringLiteral("0.9")}},
         QStringLiteral("1.0"),
         {},
         QStringLiteral("1.0.1")},
        {"a disallowed channel falls back to the newest without one",
         {{QStringLiteral("102")},
          {QStringLiteral("105"), {}, {}, QStringLiteral("beta")},
          {QStringLiteral("101")}},
         QStringLiteral("100"),
         {},
         QStringLiteral("102")},
        {"an allowed channel is offered",
         {{QStringLiteral("102")}, {QStringLiteral("105"), {}, {}, QStringLiteral("beta")}},
         QStringLiteral("100"),
         {QStringLiteral("beta")},
         QStringLiteral("105")},
        {"dated beats undated",
         {{QStringLiteral("101"), QStringLiteral("a")}, {QStringLiteral("101"), QStringLiteral("b"), day1}},
         QStringLiteral("100"),
         {},
         QStringLiteral("b")},
        {"the later date wins",
         {{QStringLiteral("101"), QStringLiteral("a"), day1},
          {QStringLiteral("101"), QStringLiteral("b"), day2}},
         QStringLiteral("100"),
         {},
         QStringLiteral("b")},
        {"same date: the lower identifier",
         {{QStringLiteral("101"), QStringLiteral("101|b"), day1},
          {QStringLiteral("101"), QStringLiteral("101|a"), day1}},
         QStringLiteral("100"),
         {},
         QStringLiteral("101|a")},
        // UTF-16 order would put the surrogate pair of U+1F600 first; code points put U+FF5E first.
        {"identifiers by code points",
         {{QStringLiteral("101"), QStringLiteral("101|\U0001F600"), day1},
          {QStringLiteral("101"), QStringLiteral("101|\uFF5E"), day1}},
         QStringLiteral("100"),
         {},
         QStringLiteral("101|\uFF5E")},
        {"identifiers composed before comparing",
         {{QStringLiteral("101"), QStringLiteral("101|e\u0301z"), day1},
          {QStringLiteral("101"), QStringLiteral("101|\u00E9a"), day1}},
         QStringLiteral("100"),
         {},
         QStringLiteral("101|\u00E9a")},
        {"versions that differ only in case are equal and ordered by date",
         {{QStringLiteral("1.1a"), QStringLiteral("x"), day1},
          {QStringLiteral("1.1A"), QStringLiteral("y"), day2}},
         QStringLiteral("1.0"),
         {},
         QStringLiteral("y")},
        {"an older critical release is not preferred",
         {{QStringLiteral("101"), {}, {}, {}, true, true}, {QStringLiteral("102")}},
         QStringLiteral("100"),
         {},
         QStringLiteral("102")},
    };
    const UpdatePolicyEngine policy;
    for (const auto& selection : cases) {
        QList<UpdateRelease> releases;
        for (const Fields& fields : selection.releases) {
            releases.append(release(fields));
        }
        EXPECT_EQ(offered(policy.evaluate(releases, selection.current, selection.channels, now)),
                  selection.expected)
            << selection.name;
        // A rule that merely kept the first or the last candidate would pass one of the two
        // orders. With 101|b listed before 101|a, for example, the answer must be 101|a both ways,
        // which takes a real ranking of the two.
        std::reverse(releases.begin(), releases.end());
        EXPECT_EQ(offered(policy.evaluate(releases, selection.current, selection.channels, now)),
                  selection.expected)
            << selection.name << ", feed reversed";
    }
}

TEST(UpdatePolicyEngine, TheResultCarriesExactlyTheReleaseAndTheMoment) {
    // The identifier differs from the version, so that the one cannot stand in for the other in
    // the result.
    const UpdateRelease newer =
        release({QStringLiteral("101"), QStringLiteral("101|https://d.example.com/101")});
    EXPECT_EQ(UpdatePolicyEngine().evaluate({newer}, QStringLiteral("100"), {}, now),
              UpdateAvailability::installable(newer));
    // The release is newer but incompatible (the false after three defaults), so the answer must
    // be up to date, with the moment that was handed in.
    EXPECT_EQ(UpdatePolicyEngine().evaluate({release({QStringLiteral("101"), {}, {}, {}, false})},
                                            QStringLiteral("100"), {}, now),
              UpdateAvailability::upToDate(now));
}
