/*
 * Checks the value types that describe an update: which states call for action, how states and
 * releases compare and hash, and how an identifier is coded as JSON. A shared helper builds
 * releases that are alike but for two arguments, so each unequal pair differs in a known way.
 * Several tests keep an absent optional apart from one that holds an empty text, in equality as
 * well as in hashes.
 */
#include <optional>

#include <QDateTime>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

#include "Plinth/CodableExtensions/JSONDecoder.h"
#include "Plinth/CodableExtensions/JSONEncoder.h"
#include "Vantry/Vantry/UpdateAvailability.h"
#include "Vantry/Vantry/UpdateEntitlementSnapshot.h"
#include "Vantry/Vantry/UpdateRelease.h"

namespace {

// A fixed moment in UTC, so values built by separate calls are equal and do not depend on the
// clock or time zone of the machine.
const QDateTime checkedAt = QDateTime::fromSecsSinceEpoch(1'790'000'000, Qt::UTC);

// Compatibility and channel are the two values the tests vary; everything else, the identifier
// included, stays the same. Two releases can thus share an identifier and still be unequal.
UpdateRelease release(bool isCompatible = true, std::optional<QString> channel = std::nullopt) {
    return UpdateRelease(
        UpdateRelease::ID(QStringLiteral("120|https://example.com/Quillet-1.2.tar.xz")),
        QStringLiteral("120"), QStringLiteral("1.2"), checkedAt,
        UpdateReleaseNotes::embedded(QStringLiteral("<p>Faster</p>"), QStringLiteral("html")), false, false,
        std::move(channel), QStringLiteral("12"), std::nullopt, isCompatible);
}

TEST(UpdateAvailability, OnlyAnInstallableReleaseIsActionable) {
    EXPECT_FALSE(UpdateAvailability::checking(UpdateCheckOrigin::userInitiated).hasActionableUpdate());
    EXPECT_FALSE(UpdateAvailability::upToDate(checkedAt).hasActionableUpdate());
    EXPECT_FALSE(UpdateAvailability::failed(UpdateCheckFailure::unavailable).hasActionableUpdate());
    EXPECT_FALSE(UpdateAvailability::disabled().hasActionableUpdate());
    EXPECT_FALSE(UpdateAvailability::unknown().hasActionableUpdate());
    EXPECT_TRUE(UpdateAvailability::installable(release()).hasActionableUpdate());
    // A release marked as incompatible is still actionable: the state alone decides here, not the
    // release inside it.
    EXPECT_TRUE(UpdateAvailability::installable(release(false)).hasActionableUpdate());
}

TEST(UpdateAvailability, EqualityComparesCaseAndPayload) {
    EXPECT_EQ(UpdateAvailability::upToDate(checkedAt), UpdateAvailability::upToDate(checkedAt));
    // One millisecond is enough to tell two times apart, so the comparison must not round to
    // seconds.
    EXPECT_NE(UpdateAvailability::upToDate(checkedAt), UpdateAvailability::upToDate(checkedAt.addMSecs(1)));
    EXPECT_NE(UpdateAvailability::checking(UpdateCheckOrigin::scheduled),
              UpdateAvailability::checking(UpdateCheckOrigin::userInitiated));
    EXPECT_NE(UpdateAvailability::failed(UpdateCheckFailure::unavailable),
              UpdateAvailability::failed(UpdateCheckFailure::invalidFeed));
    EXPECT_EQ(UpdateAvailability::installable(release()), UpdateAvailability::installable(release()));
    // Both sides are in the same state, and the payloads differ only in the compatibility flag.
    // Equality therefore has to go down into the release.
    EXPECT_NE(UpdateAvailability::installable(release()), UpdateAvailability::installable(release(false)));
    EXPECT_EQ(UpdateAvailability::disabled(), UpdateAvailability::disabled());
    EXPECT_EQ(UpdateAvailability::unknown(), UpdateAvailability::unknown());
    // Neither state is given any payload here, so only the state itself can tell them apart.
    EXPECT_NE(UpdateAvailability::disabled(), UpdateAvailability::unknown());
}

TEST(UpdateAvailability, PayloadIsReadForItsCaseOnly) {
    const UpdateAvailability installable = UpdateAvailability::installable(release());
    EXPECT_EQ(installable.kind(), UpdateAvailability::Kind::installable);
    // The payload comes as a pointer that is null for any other state. The next check dereferences
    // it, hence ASSERT, which leaves the test at once.
    ASSERT_NE(installable.as<UpdateAvailability::Installable>(), nullptr);
    EXPECT_EQ(installable.as<UpdateAvailability::Installable>()->release.displayVersion(),
              QStringLiteral("1.2"));
    EXPECT_EQ(installable.as<UpdateAvailability::Checking>(), nullptr);
    EXPECT_EQ(UpdateAvailability::unknown().kind(), UpdateAvailability::Kind::unknown);
}

TEST(UpdateRelease, EveryFieldTakesPartInEquality) {
    EXPECT_EQ(release(), release());
    // Equal releases need equal hashes, or a QSet could keep both of them.
    EXPECT_EQ(qHash(release()), qHash(release()));
    EXPECT_NE(release(true), release(false));
    EXPECT_NE(release(true, std::nullopt), release(true, QStringLiteral("beta")));
    // A channel with an empty text is not the same as no channel.
    EXPECT_NE(release(true, QString()), release(true, std::nullopt));
    // Three releases go in; the first two are equal and count once, so two remain.
    EXPECT_EQ(QSet<UpdateRelease>({release(), release(), release(false)}).size(), 2);
}

TEST(UpdateRelease, AnAbsentOptionalHashesApartFromAPresentOne) {
    // Stricter than equality demands, since unequal values may share a hash. Whether the optional
    // is filled has to enter the hash by itself, as an empty text alone may add nothing that sets
    // it apart.
    EXPECT_NE(qHash(release(true, std::nullopt)), qHash(release(true, QString())));
}

TEST(UpdateReleaseNotes, FormatsCompareAsOptionals) {
    const auto withoutFormat = UpdateReleaseNotes::embedded(QStringLiteral("Notes"), std::nullopt);
    const auto emptyFormat = UpdateReleaseNotes::embedded(QStringLiteral("Notes"), QString());
    // An absent format and an empty one are different values although neither names a format.
    EXPECT_NE(withoutFormat, emptyFormat);
    EXPECT_EQ(withoutFormat, UpdateReleaseNotes::embedded(QStringLiteral("Notes"), std::nullopt));
    EXPECT_EQ(qHash(withoutFormat),
              qHash(UpdateReleaseNotes::embedded(QStringLiteral("Notes"), std::nullopt)));

    const QUrl page(QStringLiteral("https://example.com/notes/1.2"));
    EXPECT_EQ(UpdateReleaseNotes::remote(page), UpdateReleaseNotes::remote(page));
    // The same address once as a link and once as embedded text: the kind of notes has to count,
    // not just the characters.
    EXPECT_NE(UpdateReleaseNotes::remote(page), UpdateReleaseNotes::embedded(page.toString(), std::nullopt));
    // The pointer leads into a temporary that is gone after this statement, so it is only compared
    // with null and never kept.
    ASSERT_NE(UpdateReleaseNotes::remote(page).asRemote(), nullptr);
    EXPECT_EQ(UpdateReleaseNotes::remote(page).asEmbedded(), nullptr);
}

TEST(UpdateReleaseID, CodesAsItsSingleText) {
    const UpdateRelease::ID id(QStringLiteral("abc"));
    // The identifier is written as a bare JSON string, without an object around it.
    const auto data = JSONEncoder().encode(encoded(id));
    ASSERT_TRUE(data.isSuccess());
    EXPECT_EQ(data.value(), QByteArray("\"abc\""));

    // Feeds the very bytes just written back in, so writing and reading are checked against each
    // other. The hash is compared too, because a decoded identifier has to find its equal in a
    // hashed container.
    const auto json = JSONDecoder().parse(data.value());
    ASSERT_TRUE(json.isSuccess());
    const auto back = decoded<UpdateRelease::ID>(json.value());
    ASSERT_TRUE(back.isSuccess());
    EXPECT_EQ(back.value(), id);
    EXPECT_EQ(qHash(back.value()), qHash(id));
}

TEST(UpdateReleaseID, DecodingFailsOnlyForANonText) {
    // Unlike the enumerations, an identifier has no fixed list of valid texts, so even an empty
    // one decodes.
    const auto empty = decoded<UpdateRelease::ID>(QJsonValue(QString()));
    ASSERT_TRUE(empty.isSuccess());
    EXPECT_EQ(empty.value().rawValue(), QString());

    // The number 120 must not be turned into the text "120"; it fails as a wrong type.
    const auto number = decoded<UpdateRelease::ID>(QJsonValue(120));
    ASSERT_TRUE(number.isFailure());
    EXPECT_EQ(number.error().code(), static_cast<int>(JSONDecoder::DecodingError::typeMismatch));
}

TEST(UpdateEntitlementSnapshot, ComparesChannelsAsASet) {
    EXPECT_TRUE(UpdateEntitlementSnapshot::standard().allowedChannels().isEmpty());
    // The standard snapshot is the same value as one built from an empty set, so code may compare
    // against it to find out whether any extra channels are allowed.
    EXPECT_EQ(UpdateEntitlementSnapshot::standard(), UpdateEntitlementSnapshot(QSet<QString>()));
    // The same two names in the opposite order, which must make no difference.
    EXPECT_EQ(UpdateEntitlementSnapshot({QStringLiteral("beta"), QStringLiteral("nightly")}),
              UpdateEntitlementSnapshot({QStringLiteral("nightly"), QStringLiteral("beta")}));
    EXPECT_NE(UpdateEntitlementSnapshot({QStringLiteral("beta")}), UpdateEntitlementSnapshot::standard());
}

} // namespace
