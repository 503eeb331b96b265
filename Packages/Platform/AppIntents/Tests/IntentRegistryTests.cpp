/*
 * Exercises the registry directly, without a bus: raw texts go in, and an outcome or a JSON
 * description comes out. The sample's registry holds two intents, one that answers texts and one
 * that records its arguments, so a test can see both the outcome and which calls got through. The
 * tests that run intents hold a test clock scope and expect each task to be finished as soon as it
 * is returned, since the helper reads its value without waiting.
 */
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "Platform/AppIntents/IntentRegistry.h"
#include "Platform/AppIntents/Tests/SampleIntents.h"

using namespace Platform::AppIntents;

namespace {

// Written out again because the registry's own constant is local to its source file; a change of
// the error name there makes these tests fail.
const QString invalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");

// Runs the intent and reads its outcome at once. An unfinished task is reported as a failure of
// the test, because nothing here would let it go on.
IntentOutcome performed(const IntentRegistry& registry, const QString& method, const QStringList& arguments) {
    const auto task = registry.perform(method, arguments);
    EXPECT_TRUE(task.isFinished());
    return task.value();
}

} // namespace

TEST(IntentRegistry, ChecksTheRawArgumentsAgainstTheParameters) {
    Concurrency::TestClockScope clock;
    AppIntentsTesting::SampleIntents sample;
    const IntentRegistry registry = sample.registry();
    // An empty errorName marks a row that must succeed. For such a row, texts without a value
    // means an intent that gives no result, as for Note with "milk"; in a failing row texts is not
    // looked at.
    const struct {
        QString method;
        // The empty text for Colours stands for the default "light" and so gives Ivory and Sky,
        // while "Dark" is refused because options are compared with case. An empty first text for
        // Note is refused, as that parameter is required and has no default.
        QStringList arguments;
        std::optional<QStringList> texts;
        QString errorName;
    } rows[] = {
        {QStringLiteral("Colours"), {QStringLiteral("dark")}, QStringList{QStringLiteral("Navy")}, {}},
        {QStringLiteral("Colours"),
         {QString()},
         QStringList{QStringLiteral("Ivory"), QStringLiteral("Sky")},
         {}},
        {QStringLiteral("Colours"), {QStringLiteral("Dark")}, std::nullopt, invalidArgs},
        {QStringLiteral("Colours"), {}, std::nullopt, invalidArgs},
        {QStringLiteral("Colours"),
         {QStringLiteral("dark"), QStringLiteral("dark")},
         std::nullopt,
         invalidArgs},
        {QStringLiteral("Note"), {QString(), QStringLiteral("x")}, std::nullopt, invalidArgs},
        {QStringLiteral("Note"), {QStringLiteral("milk"), QString()}, std::nullopt, {}},
        {QStringLiteral("Paint"),
         {},
         std::nullopt,
         QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")},
    };
    for (const auto& row : rows) {
        const IntentOutcome outcome = performed(registry, row.method, row.arguments);
        // Names the row in a failure message, such as "Colours dark|dark".
        const std::string label =
            (row.method + QLatin1Char(' ') + row.arguments.join(QLatin1Char('|'))).toStdString();
        if (row.errorName.isEmpty()) {
            ASSERT_TRUE(outcome.isSuccess()) << label << ": " << outcome.error().message.toStdString();
            // Compares optionals, so no result and an empty list of texts count as different.
            EXPECT_EQ(outcome.value(), row.texts) << label;
        } else {
            ASSERT_TRUE(outcome.isFailure()) << label;
            EXPECT_EQ(outcome.error().name, row.errorName) << label;
            EXPECT_FALSE(outcome.error().message.isEmpty()) << label;
        }
    }
    // The optional text left empty is no value at all; only valid calls reached the intent.
    ASSERT_EQ(sample.notes.size(), 1);
    EXPECT_EQ(sample.notes.front(), (IntentArguments{{QStringLiteral("text"), QStringLiteral("milk")}}));
}

TEST(IntentRegistry, AnIntentsOwnFailureIsPassedOn) {
    Concurrency::TestClockScope clock;
    AppIntentsTesting::SampleIntents sample;
    // "dark" passes the check, so the failure can only come from the intent's own run.
    sample.lightsOut = true;
    const IntentOutcome outcome =
        performed(sample.registry(), QStringLiteral("Colours"), {QStringLiteral("dark")});
    ASSERT_TRUE(outcome.isFailure());
    // Compares name and message together, which shows that the registry neither rewords nor wraps
    // the failure.
    EXPECT_EQ(outcome.error(), (IntentFailure{QStringLiteral("org.example.Error.LightsOut"),
                                              QStringLiteral("The lights are out")}));
}

TEST(IntentRegistry, MetadataDescribesEveryIntentWithItsParametersAndOptions) {
    AppIntentsTesting::SampleIntents sample;
    const QJsonObject metadata = sample.registry().metadata();
    const QJsonArray intents = metadata.value(QStringLiteral("intents")).toArray();
    // Fatal, because the elements are read by index below. The intents come in the order they were
    // added.
    ASSERT_EQ(intents.size(), 2);

    const QJsonObject colours = intents[0].toObject();
    EXPECT_EQ(colours.value(QStringLiteral("identifier")).toString(), QStringLiteral("Sample_Colours"));
    EXPECT_EQ(colours.value(QStringLiteral("method")).toString(), QStringLiteral("Colours"));
    EXPECT_EQ(colours.value(QStringLiteral("title")).toString(), QStringLiteral("Get Colours"));
    // isNull holds for a JSON null but not for a missing key, so this also shows that the key is
    // written when there is no description.
    EXPECT_TRUE(colours.value(QStringLiteral("description")).isNull());
    EXPECT_EQ(colours.value(QStringLiteral("result")).toString(), QStringLiteral("texts"));
    const QJsonObject shade = colours.value(QStringLiteral("parameters")).toArray().at(0).toObject();
    EXPECT_EQ(shade.value(QStringLiteral("default")).toString(), QStringLiteral("light"));
    EXPECT_FALSE(shade.value(QStringLiteral("optional")).toBool());
    EXPECT_TRUE(shade.value(QStringLiteral("acceptsOnlyOptions")).toBool());
    // QJsonObject writes its keys sorted, hence "title" before "value" although they are inserted
    // the other way round. The order of the options themselves is kept.
    EXPECT_EQ(
        QJsonDocument(shade.value(QStringLiteral("options")).toArray()).toJson(QJsonDocument::Compact),
        QByteArray(R"([{"title":"light colours","value":"light"},{"title":"dark colours","value":"dark"}])"));
    const QJsonObject summary =
        colours.value(QStringLiteral("parameterSummaries")).toArray().at(0).toObject();
    EXPECT_EQ(summary.value(QStringLiteral("text")).toString(), QStringLiteral("Get ${shade}"));
    EXPECT_EQ(summary.value(QStringLiteral("placeholders")).toArray(), QJsonArray{QStringLiteral("shade")});
    // An empty object marks the summary that applies without conditions.
    EXPECT_TRUE(summary.value(QStringLiteral("when")).toObject().isEmpty());

    const QJsonObject note = intents[1].toObject();
    EXPECT_EQ(note.value(QStringLiteral("result")).toString(), QStringLiteral("none"));
    EXPECT_EQ(note.value(QStringLiteral("description")).toString(), QStringLiteral("Notes a text"));
    const QJsonObject tag = note.value(QStringLiteral("parameters")).toArray().at(1).toObject();
    EXPECT_TRUE(tag.value(QStringLiteral("optional")).toBool());
    // As with the missing description, this takes a written null and not an absent key.
    EXPECT_TRUE(tag.value(QStringLiteral("default")).isNull());
    EXPECT_FALSE(tag.contains(QStringLiteral("options"))) << "free text offers no options";
}
