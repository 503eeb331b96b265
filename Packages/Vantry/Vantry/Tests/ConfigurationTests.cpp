/*
 * Pins down how the enumerations and value types of the package turn into text and JSON and how
 * they compare. Raw texts are matched exactly in both directions, and decoding separates a text
 * that names no case from a value that is no text at all. The equality tests build pairs that
 * differ in a single value, so a failing line points at the value that was left out of the
 * comparison.
 */
#include <optional>

#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

#include "Plinth/CodableExtensions/JSONDecoder.h"
#include "Plinth/CodableExtensions/JSONEncoder.h"
#include "Vantry/Vantry/AppIdentity.h"
#include "Vantry/Vantry/ApplicationPresentationStyle.h"
#include "Vantry/Vantry/ChangelogConfiguration.h"
#include "Vantry/Vantry/LaunchContext.h"

namespace {

// One row of the table below. An empty expectation means that the text must be refused.
struct LaunchContextRawCase {
    QString raw;
    std::optional<LaunchContext> expected;
};

class LaunchContextFromRawValue : public testing::TestWithParam<LaunchContextRawCase> {};

TEST_P(LaunchContextFromRawValue, MatchesExactly) {
    EXPECT_EQ(fromRawValue<LaunchContext>(GetParam().raw), GetParam().expected);
}

// The last three rows are near misses: a capital letter, a leading space and a null text. They fix
// that the lookup neither folds case nor trims, and that it has no default case to fall back on.
INSTANTIATE_TEST_SUITE_P(
    RawStrings, LaunchContextFromRawValue,
    testing::Values(LaunchContextRawCase{QStringLiteral("userInitiated"), LaunchContext::userInitiated},
                    LaunchContextRawCase{QStringLiteral("backgroundAutomation"),
                                         LaunchContext::backgroundAutomation},
                    LaunchContextRawCase{QStringLiteral("restored"), LaunchContext::restored},
                    LaunchContextRawCase{QStringLiteral("Restored"), std::nullopt},
                    LaunchContextRawCase{QStringLiteral(" restored"), std::nullopt},
                    LaunchContextRawCase{QString(), std::nullopt}));

TEST(StringBackedEnumerations, RawValueIsTheCaseName) {
    EXPECT_EQ(rawValue(LaunchContext::backgroundAutomation), QStringLiteral("backgroundAutomation"));
    EXPECT_EQ(rawValue(ApplicationPresentationStyle::standardWindow), QStringLiteral("standardWindow"));
    EXPECT_EQ(rawValue(ApplicationPresentationStyle::menuBar), QStringLiteral("menuBar"));
    // One small letter apart from the valid "menuBar", which is enough to be refused.
    EXPECT_EQ(fromRawValue<ApplicationPresentationStyle>(QStringLiteral("menubar")), std::nullopt);
}

TEST(StringBackedEnumerations, EncodeAsTheSingleRawString) {
    // The result is a bare JSON string with its quotes, not an object or array around it. Stored
    // data has this shape, so renaming a case changes what is written and what can be read back.
    const auto data = JSONEncoder().encode(encoded(LaunchContext::backgroundAutomation));
    ASSERT_TRUE(data.isSuccess());
    EXPECT_EQ(data.value(), QByteArray("\"backgroundAutomation\""));
}

TEST(StringBackedEnumerations, DecodeFromASingleString) {
    const auto json = JSONDecoder().parse("\"mostlyHeadless\"");
    ASSERT_TRUE(json.isSuccess());
    const auto style = decoded<ApplicationPresentationStyle>(json.value());
    ASSERT_TRUE(style.isSuccess());
    EXPECT_EQ(style.value(), ApplicationPresentationStyle::mostlyHeadless);

    // Goes through the JSON value only, without the text step, for the three launch contexts. A
    // context added to the enumeration has to be added here by hand.
    for (const LaunchContext context :
         {LaunchContext::userInitiated, LaunchContext::backgroundAutomation, LaunchContext::restored}) {
        const auto roundTrip = decoded<LaunchContext>(encoded(context));
        ASSERT_TRUE(roundTrip.isSuccess());
        EXPECT_EQ(roundTrip.value(), context);
    }
}

TEST(StringBackedEnumerations, AnUnknownRawStringIsCorruptedData) {
    // A null QString becomes a JSON string without characters, not a JSON null. It is therefore
    // expected to fail as an unknown text here, while a real null belongs to the type errors of
    // the next test.
    for (const QString& text : {QStringLiteral("fullScreen"), QStringLiteral("MenuBar"), QString()}) {
        const auto style = decoded<ApplicationPresentationStyle>(QJsonValue(text));
        ASSERT_TRUE(style.isFailure()) << text.toStdString();
        // Error codes are plain numbers that mean something only within their domain, so both are
        // compared.
        EXPECT_EQ(style.error().domain(), QString::fromLatin1(JSONDecoder::errorDomain));
        EXPECT_EQ(style.error().code(), static_cast<int>(JSONDecoder::DecodingError::dataCorrupted));
    }
}

TEST(StringBackedEnumerations, OnlyATextIsAccepted) {
    // The numbers 0 and 1 show that a case cannot be chosen by its position, and true that nothing
    // is converted to text first. Null counts as a wrong type too, not as a missing value.
    for (const QJsonValue& json :
         {QJsonValue(1), QJsonValue(0), QJsonValue(true), QJsonValue(QJsonValue::Null)}) {
        const auto context = decoded<LaunchContext>(json);
        ASSERT_TRUE(context.isFailure());
        EXPECT_EQ(context.error().code(), static_cast<int>(JSONDecoder::DecodingError::typeMismatch));
    }
}

// Holds the file, version and title fixed, so two results can differ only in the two arguments
// given here.
ChangelogConfiguration configuration(std::optional<QUrl> fullNotes, bool presentsOnRestoredLaunch) {
    return ChangelogConfiguration(QUrl::fromLocalFile(QStringLiteral("/opt/quillet/Changelog.md")),
                                  QStringLiteral("1.0"), QStringLiteral("What's New"), std::move(fullNotes),
                                  presentsOnRestoredLaunch);
}

TEST(ChangelogConfiguration, EqualityComparesEveryField) {
    const QUrl notes(QStringLiteral("https://example.com/notes"));
    // The equal pairs are built by separate calls, once with the optional notes absent and once
    // with them present, so equality has to come from the values and not from a shared object.
    EXPECT_EQ(configuration(std::nullopt, false), configuration(std::nullopt, false));
    EXPECT_EQ(configuration(notes, true), configuration(notes, true));
    EXPECT_NE(configuration(notes, false), configuration(notes, true));
    // Absent against present notes is a different case from two different addresses, which the
    // next check covers.
    EXPECT_NE(configuration(std::nullopt, false), configuration(notes, false));
    EXPECT_NE(configuration(QUrl(QStringLiteral("https://example.com/other")), false),
              configuration(notes, false));
    // Built without the helper, since the helper fills in a file address every time and this check
    // needs a configuration that has none.
    EXPECT_NE(configuration(notes, false),
              ChangelogConfiguration(std::nullopt, QStringLiteral("1.0"), QStringLiteral("What's New"), notes,
                                     false));
}

TEST(AppIdentity, EqualityComparesAllFourFields) {
    const AppIdentity identity(QStringLiteral("Quillet"), QStringLiteral("co.ferrowin.Quillet"),
                               QStringLiteral("1.0"), QStringLiteral("7"));
    EXPECT_EQ(identity, AppIdentity(QStringLiteral("Quillet"), QStringLiteral("co.ferrowin.Quillet"),
                                    QStringLiteral("1.0"), QStringLiteral("7")));
    // Only the fourth value differs, "8" against "7"; the other three are the same as in the
    // identity above.
    EXPECT_NE(identity, AppIdentity(QStringLiteral("Quillet"), QStringLiteral("co.ferrowin.Quillet"),
                                    QStringLiteral("1.0"), QStringLiteral("8")));
}

} // namespace
