/*
 * Checks the traits that give each intent enumeration its cases, raw values, JSON form and display
 * texts. The small templates at the top turn a decoding result into an optional and pair expected
 * texts with the ones the traits return, so that the tests can run through tables of rows. The raw
 * value links the parts: it is matched exactly when read from text, and it is also the whole JSON
 * form of a case.
 */
#include <gtest/gtest.h>

#include "Intents/IntentEnumerations.h"
#include "Plinth/CodableExtensions/JSONDecoder.h"
#include "Plinth/CodableExtensions/JSONEncoder.h"

namespace {

// Turns any decoding failure into nullopt, so that rows for valid and invalid JSON can be compared
// in the same way. The kind of error is not checked.
template <typename Enumeration>
std::optional<Enumeration> decoded(const QByteArray& json) {
    const auto result = JSONDecoder().decode<Enumeration>(json);
    return result.isSuccess() ? std::optional<Enumeration>(result.value()) : std::nullopt;
}

// One display text: the key it is looked up under and the text used without a translation.
struct ExpectedText {
    // The first two members hold what a test expects, the last two what the traits return. All
    // four are QString, so a mixed-up order in an initializer would still compile.
    QString key;
    QString defaultText;
    QString actualKey;
    QString actualText;
};

// No argument carries the enumeration, so callers have to name it, as in typeText<MenuLevel>.
template <typename Enumeration>
ExpectedText typeText(const char* key, const char* defaultText) {
    return {QLatin1String(key), QString::fromUtf8(defaultText),
            IntentEnumeration<Enumeration>::typeDisplayTextKey(),
            IntentEnumeration<Enumeration>::typeDisplayText()};
}

// Here the enumeration is deduced from the value.
template <typename Enumeration>
ExpectedText caseText(Enumeration value, const char* key, const char* defaultText) {
    return {QLatin1String(key), QString::fromUtf8(defaultText),
            IntentEnumeration<Enumeration>::displayTextKey(value),
            IntentEnumeration<Enumeration>::displayText(value)};
}

} // namespace

TEST(IntentEnumerations, CasesInDeclarationOrder) {
    // List equality covers order and length, so a case that is added, dropped or moved fails here.
    EXPECT_EQ(IntentEnumeration<MenuLevel>::allCases(),
              (QList<MenuLevel>{MenuLevel::top, MenuLevel::submenu}));
    EXPECT_EQ(IntentEnumeration<TagType>::allCases(), (QList<TagType>{TagType::app, TagType::general}));
    EXPECT_EQ(IntentEnumeration<WorkflowListType>::allCases(),
              (QList<WorkflowListType>{WorkflowListType::tagged, WorkflowListType::active,
                                       WorkflowListType::global}));
}

TEST(IntentEnumerations, RawValuesAreExactAndCaseSensitive) {
    // Matching neither folds case nor trims: "TOP" and " top" give no value, and neither does a
    // null string.
    const struct {
        QString text;
        std::optional<MenuLevel> expected;
    } cases[] = {{QStringLiteral("submenu"), MenuLevel::submenu},
                 {QStringLiteral("top"), MenuLevel::top},
                 {QStringLiteral("Submenu"), std::nullopt},
                 {QStringLiteral("TOP"), std::nullopt},
                 {QString(), std::nullopt},
                 {QStringLiteral(" top"), std::nullopt}};
    for (const auto& row : cases) {
        EXPECT_EQ(IntentEnumeration<MenuLevel>::fromRawValue(row.text), row.expected)
            << row.text.toStdString();
    }
    EXPECT_EQ(IntentEnumeration<WorkflowListType>::rawValue(WorkflowListType::global),
              QStringLiteral("global"));
    // An optional equals a plain value only when it holds that value, so a nullopt result fails
    // here too.
    EXPECT_EQ(IntentEnumeration<TagType>::fromRawValue(QStringLiteral("general")), TagType::general);
}

TEST(IntentEnumerations, EncodeAndDecodeAsTheBareRawValueText) {
    const auto encoded =
        JSONEncoder().encode(IntentEnumeration<WorkflowListType>::toJson(WorkflowListType::global));
    // Stops the test before value() is read from a failed result.
    ASSERT_TRUE(encoded.isSuccess());
    // The expected bytes include the JSON quotes: a lone string, with no object or key around it.
    EXPECT_EQ(encoded.value(), QByteArray(R"("global")"));

    // Besides unknown text, a number and null have to fail; 1 must not be taken as the position of
    // a case.
    const struct {
        QByteArray json;
        std::optional<MenuLevel> expected;
    } rows[] = {{R"("submenu")", MenuLevel::submenu},
                {R"("top")", MenuLevel::top},
                {R"("Submenu")", std::nullopt},
                {R"("")", std::nullopt},
                {"1", std::nullopt},
                {"null", std::nullopt}};
    for (const auto& row : rows) {
        EXPECT_EQ(decoded<MenuLevel>(row.json), row.expected) << row.json.constData();
    }
    // Each case has to survive encoding and decoding. The loop runs over allCases(), so a new case
    // is covered without a change here.
    for (const WorkflowListType type : IntentEnumeration<WorkflowListType>::allCases()) {
        const auto json = JSONEncoder().encode(IntentEnumeration<WorkflowListType>::toJson(type));
        ASSERT_TRUE(json.isSuccess());
        EXPECT_EQ(decoded<WorkflowListType>(json.value()), type) << json.value().constData();
    }
    for (const TagType type : IntentEnumeration<TagType>::allCases()) {
        const auto json = JSONEncoder().encode(IntentEnumeration<TagType>::toJson(type));
        ASSERT_TRUE(json.isSuccess());
        EXPECT_EQ(decoded<TagType>(json.value()), type) << json.value().constData();
    }
}

TEST(IntentEnumerations, DisplayTextsUnderTheirKeys) {
    // Each row calls the traits while the table is built, so the loop below only compares strings.
    // Every enumeration has one row for its type and one for each case; a new case needs its own
    // row.
    const ExpectedText texts[] = {
        typeText<MenuLevel>("enum.menuLevel.typeDisplayRepresentation", "Menu level"),
        caseText(MenuLevel::top, "enum.menuLevel.caseDisplayRepresentations.top", "in top-level menu"),
        caseText(MenuLevel::submenu, "enum.menuLevel.caseDisplayRepresentations.submenu", "in a submenu"),
        typeText<TagType>("enum.tagType.typeDisplayRepresentation", "Tag type"),
        caseText(TagType::app, "enum.tagType.caseDisplayRepresentations.app", "when app"),
        caseText(TagType::general, "enum.tagType.caseDisplayRepresentations.general", "at all times"),
        typeText<WorkflowListType>("enum.workflowListType.typeDisplayRepresentation", "Workflow list type"),
        caseText(WorkflowListType::tagged, "enum.workflowListType.caseDisplayRepresentations.tagged",
                 "all tagged workflows"),
        caseText(WorkflowListType::active, "enum.workflowListType.caseDisplayRepresentations.active",
                 "active workflows"),
        caseText(WorkflowListType::global, "enum.workflowListType.caseDisplayRepresentations.global",
                 "always available workflows"),
    };
    for (const ExpectedText& text : texts) {
        EXPECT_EQ(text.actualKey, text.key);
        // Prints the key, because the line number is the same for every row.
        EXPECT_EQ(text.actualText, text.defaultText) << text.key.toStdString();
    }
}
