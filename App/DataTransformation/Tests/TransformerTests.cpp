/*
 * Checks the way from stored bytes to decoded actions, to records and to the tagged workflows
 * extracted from them. Most tests build a property list from variants with the helpers below, pass
 * the bytes through the decoder and compare what comes out. Tests about logging hold a LogCapture
 * while the code runs and compare the messages of the "Transformer" component. The last test reads
 * workflow files and a manifest from QUILLET_REAL_WORKFLOWS_DIR, so that directory has to exist
 * when the tests run.
 */
#include <limits>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "DataTransformation/Transformer.h"
#include "Platform/PropertyList/PropertyList.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "TestSupport/HostilePropertyLists.h"

namespace {

using Platform::PropertyList::Format;

// The actions must be serialisable, since the result is dereferenced at once.
QByteArray actionList(const QVariantList& actions) {
    return *Platform::PropertyList::serialize(actions, Format::Binary);
}

// Passing std::nullopt leaves the parameters key out altogether. That differs from an empty
// dictionary: the decoder skips an action without the key but gives one with an empty dictionary
// its defaults.
QVariantMap action(const QString& identifier, const std::optional<QVariantMap>& parameters) {
    QVariantMap result{{QStringLiteral("WFWorkflowActionIdentifier"), identifier}};
    if (parameters) {
        result.insert(QStringLiteral("WFWorkflowActionParameters"), *parameters);
    }
    return result;
}

// The values are chosen to show any change on the way: the identifier ends in a space and has
// capitals, the submenu starts with a space, and placement and tagType both differ from their
// defaults (top and app).
QVariantMap taggerParameters() {
    return {{QStringLiteral("installedApp"),
             QVariantMap{
                 {QStringLiteral("title"), QVariantMap{{QStringLiteral("key"), QStringLiteral("Editor")}}},
                 {QStringLiteral("identifier"), QStringLiteral("Org.Example.Editor ")}}},
            {QStringLiteral("submenu"), QStringLiteral(" Tools")},
            {QStringLiteral("placement"), QStringLiteral("submenu")},
            {QStringLiteral("tagType"), QStringLiteral("general")}};
}

// Written out in full rather than taken from WorkflowAction::taggerActionIdentifier(), so a change
// of the computed identifier makes the tests fail.
const QString tagger = QStringLiteral("co.ferrowin.Quillet.Kelto_Release_Tagger");

// The second argument is used in the log line of an unreadable list and has no effect on the
// result.
std::optional<QList<WorkflowAction>> decoded(const QByteArray& data) {
    return Transformer::decodeWorkflowActions(data, QStringLiteral("workflow \"Test\""));
}

} // namespace

// One element that is not a dictionary makes the whole list unusable, as the last row shows,
// whereas a dictionary that does not decode is merely skipped.
TEST(Transformer, UnusableBytesGiveNoActionList) {
    const QVariantMap valid = action(QStringLiteral("a"), QVariantMap{});
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty bytes", QByteArray()},
        {"not a property list", QByteArray("hello")},
        {"root is a dictionary", *Platform::PropertyList::serialize(valid, Format::Binary)},
        {"a dictionary and a text", actionList({valid, QStringLiteral("text")})},
    };
    for (const auto& row : cases) {
        EXPECT_FALSE(decoded(row.bytes).has_value()) << row.name;
    }
    // A readable list without elements is a valid result and must stay distinct from an absent
    // one.
    const auto emptyList = decoded(actionList({}));
    ASSERT_TRUE(emptyList.has_value());
    EXPECT_TRUE(emptyList->isEmpty());
}

// Texts must come through untrimmed and in their stored letter case, so the expected values repeat
// the odd spaces of taggerParameters().
TEST(Transformer, DecodesTaggerParametersAsStored) {
    const auto actions = decoded(actionList({action(tagger, taggerParameters())}));
    ASSERT_TRUE(actions.has_value());
    ASSERT_EQ(actions->size(), 1);
    const WorkflowAction& decoded = actions->first();
    EXPECT_EQ(decoded.actionIdentifier, tagger);
    ASSERT_TRUE(decoded.parameters.installedApp.has_value());
    EXPECT_EQ(decoded.parameters.installedApp->title.key, QStringLiteral("Editor"));
    EXPECT_EQ(decoded.parameters.installedApp->identifier, QStringLiteral("Org.Example.Editor "));
    EXPECT_EQ(decoded.parameters.submenu, QStringLiteral(" Tools"));
    EXPECT_EQ(decoded.parameters.placement, MenuLevel::submenu);
    EXPECT_EQ(decoded.parameters.tagType, TagType::general);
}

// A bad parameter falls back alone and leaves its neighbours as they are: an installed app without
// a title becomes absent, while the submenu "Tools" and the placement beside it survive. The date
// row is no fallback: dates become text before the submenu is read, so the submenu is that text.
TEST(Transformer, MalformedParametersTakeTheirDefaults) {
    const WorkflowAction::Parameters defaults;
    const struct {
        const char* name;
        QVariantMap parameters;
        WorkflowAction::Parameters expected;
    } cases[] = {
        {"empty dictionary", {}, defaults},
        {"placement with other letter case",
         {{QStringLiteral("placement"), QStringLiteral("Submenu")}},
         defaults},
        {"tag type true", {{QStringLiteral("tagType"), true}}, defaults},
        {"tag type 1", {{QStringLiteral("tagType"), qint64(1)}}, defaults},
        {"submenu number", {{QStringLiteral("submenu"), qint64(5)}}, defaults},
        {"installed app without title",
         {{QStringLiteral("installedApp"), QVariantMap{{QStringLiteral("identifier"), QStringLiteral("x")}}},
          {QStringLiteral("submenu"), QStringLiteral("Tools")},
          {QStringLiteral("placement"), QStringLiteral("submenu")}},
         {std::nullopt, QStringLiteral("Tools"), MenuLevel::submenu, TagType::app}},
        {"submenu given as a date",
         {{QStringLiteral("submenu"), QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc())}},
         {std::nullopt, QStringLiteral("2001-01-01T00:00:00Z"), MenuLevel::top, TagType::app}},
    };
    for (const auto& row : cases) {
        // Calls the single-action decoder directly, so the variants arrive with exactly the types
        // written above, without a trip through a property list.
        const auto decoded = Transformer::decodeWorkflowAction(action(tagger, row.parameters));
        ASSERT_TRUE(decoded.has_value()) << row.name;
        EXPECT_EQ(decoded->parameters, row.expected) << row.name;
    }
}

// Five actions go in and two come out, in their old order. The first has no parameters, the second
// holds an infinity and the third has a number as its identifier.
TEST(Transformer, SkipsOnlyTheActionsThatCannotBeDecoded) {
    // A binary property list can store an infinity but JSON cannot, so the action must be dropped
    // even though its key is not among the parameters that are read.
    const QVariantMap nonFinite{{QStringLiteral("value"), std::numeric_limits<double>::infinity()}};
    // Dates and bytes have no JSON form of their own either, but unlike an infinity they must not
    // cost the action its place, however deep they lie.
    const QVariantMap nested{
        {QStringLiteral("when"),
         QVariantList{QDateTime::currentDateTimeUtc(),
                      QVariantMap{{QStringLiteral("blob"), QByteArray("\x01\x02", 2)}}}}};
    const auto actions = decoded(actionList({
        action(QStringLiteral("no.parameters"), std::nullopt),
        action(QStringLiteral("non.finite"), nonFinite),
        QVariantMap{{QStringLiteral("WFWorkflowActionIdentifier"), qint64(3)},
                    {QStringLiteral("WFWorkflowActionParameters"), QVariantMap{}}},
        action(QStringLiteral("nested.dates.and.data"), nested),
        action(tagger, QVariantMap{}),
    }));
    ASSERT_TRUE(actions.has_value());
    ASSERT_EQ(actions->size(), 2);
    EXPECT_EQ(actions->at(0).actionIdentifier, QStringLiteral("nested.dates.and.data"));
    EXPECT_EQ(actions->at(1).actionIdentifier, tagger);
}

// Numbers and booleans must pass through with their types kept, while the containers around them
// are rebuilt.
TEST(Transformer, ConvertsBytesAndDatesToText) {
    const QVariant converted = Transformer::jsonCompatibleValue(QVariantMap{
        {QStringLiteral("list"), QVariantList{QByteArray("hi"), qint64(4), true}},
        {QStringLiteral("date"), QDateTime(QDate(2001, 1, 1), QTime(0, 0, 0, 500), QTimeZone::utc())}});
    const QVariantMap map = converted.toMap();
    // The stored time is half a second past midnight; the fraction is cut, not rounded up.
    EXPECT_EQ(map.value(QStringLiteral("date")).toString(), QStringLiteral("2001-01-01T00:00:00Z"));
    const QVariantList list = map.value(QStringLiteral("list")).toList();
    // The two bytes of "hi" fill three Base64 characters and one padding sign.
    EXPECT_EQ(list.at(0).toString(), QStringLiteral("aGk="));
    EXPECT_EQ(list.at(1).toLongLong(), 4);
    // Checks the type and not the value, because a boolean turned into the number 1 would still
    // read as true.
    EXPECT_EQ(list.at(2).typeId(), QMetaType::Bool);
}

// The result must be absent, not a list with the action left out, so the refusal has to come from
// parsing. Walking the value afterwards recurses once per level and could exhaust the stack.
TEST(Transformer, DeeplyNestedActionsDoNotCrash) {
    QByteArray xml("<?xml version=\"1.0\"?><plist version=\"1.0\"><array><dict>"
                   "<key>WFWorkflowActionIdentifier</key><string>deep</string>"
                   "<key>WFWorkflowActionParameters</key><dict><key>x</key>");
    // As many arrays are closed as are opened, so the text is well formed and its depth is what
    // gets it refused.
    xml += QByteArray("<array>").repeated(10000) + QByteArray("</array>").repeated(10000);
    xml += "</dict></dict></array></plist>";
    EXPECT_FALSE(decoded(xml).has_value());
}

// Building the record decodes the list, so an unreadable one must still give a record, with no
// actions and no tag, and exactly one log line.
TEST(Transformer, AHostileActionListIsSkippedWithALogLine) {
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"key holding U+0000", TestSupport::HostilePropertyLists::binaryKeyHoldingNul(), "U+0000"},
        {"nesting behind a comment", TestSupport::HostilePropertyLists::xmlNestedBehindComment(),
         "nested deeper"},
    };
    for (const auto& row : cases) {
        // Made anew for each row, so that the count of one message below is not disturbed by the
        // row before.
        Platform::UnifiedLog::LogCapture capture;
        const auto record = CompositeWorkflowRecord::fromColumns(9, row.bytes, 0, QStringLiteral("Hostile"),
                                                                 QStringLiteral("WF-9"));
        EXPECT_TRUE(record.workflowActions.isEmpty()) << row.name;
        EXPECT_FALSE(record.isTagged) << row.name;
        const QStringList messages = capture.messages("Transformer");
        // Stops here on a wrong count, since the lines below read the first message.
        ASSERT_EQ(messages.size(), 1) << row.name;
        EXPECT_TRUE(messages.at(0).startsWith(QStringLiteral(
            "Skipped an action list that cannot be read, of workflow \"Hostile\" (primary key 9): ")))
            << messages.at(0).toStdString();
        EXPECT_TRUE(messages.at(0).contains(QLatin1String(row.reason))) << messages.at(0).toStdString();
    }
}

// Three equal tagged records must collapse into one workflow, and the record without the tagger
// action must not appear.
TEST(Transformer, ExtractsEachTaggedWorkflowOnceAndLogsTheCount) {
    const QByteArray taggedData = actionList({action(tagger, QVariantMap{})});
    const QByteArray plainData =
        actionList({action(QStringLiteral("is.workflow.actions.alert"), QVariantMap{})});
    QList<CompositeWorkflowRecord> records;
    for (int copy = 0; copy < 3; ++copy) {
        records.append(CompositeWorkflowRecord::fromColumns(7, taggedData, 0, QStringLiteral("Resize"),
                                                            QStringLiteral("WF-7")));
    }
    records.append(CompositeWorkflowRecord::fromColumns(8, plainData, 0, QStringLiteral("Plain"),
                                                        QStringLiteral("WF-8")));

    // Starts after the records are built, so it holds what the extraction logs and nothing from
    // the decoding.
    Platform::UnifiedLog::LogCapture capture;
    const QList<TaggedWorkflow> workflows = Transformer::extractWorkflowsWithTaggerActions(records);
    ASSERT_EQ(workflows.size(), 1);
    // The target is empty and the submenu absent, because extraction takes neither from the
    // action.
    EXPECT_EQ(workflows[0],
              (TaggedWorkflow{7, QStringLiteral("WF-7"), QStringLiteral("Resize"), QString(), std::nullopt}));
    EXPECT_EQ(capture.messages("Transformer"),
              QStringList{QStringLiteral("Found 1 workflows with tagger actions")});

    // Without this the first count would still be in the list compared below. An empty input logs
    // its zero as well.
    capture.clear();
    EXPECT_TRUE(Transformer::extractWorkflowsWithTaggerActions({}).isEmpty());
    EXPECT_EQ(capture.messages("Transformer"),
              QStringList{QStringLiteral("Found 0 workflows with tagger actions")});
}

// Runs each listed file twice: as stored, where the number of actions must match the manifest and
// no tag may be found, and again with a tagger action appended, where the tag must be found.
TEST(Transformer, RealWorkflowsDecodeAndATaggerActionAddedToAnyIsFound) {
    QFile manifestFile(QStringLiteral(QUILLET_REAL_WORKFLOWS_DIR "/manifest.json"));
    ASSERT_TRUE(manifestFile.open(QIODevice::ReadOnly));
    const QJsonArray manifest = QJsonDocument::fromJson(manifestFile.readAll()).array();
    // The fixed count makes a shortened manifest fail instead of quietly testing fewer files; it
    // has to change along with the manifest.
    ASSERT_EQ(manifest.size(), 105);
    for (const QJsonValue& entry : manifest) {
        const QString name = entry[QStringLiteral("file")].toString();
        QFile file(QStringLiteral(QUILLET_REAL_WORKFLOWS_DIR "/") + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray data = file.readAll();

        const auto record = CompositeWorkflowRecord::fromColumns(1, data, 0, name, name);
        // A record turns an unusable list into no actions, so the list is decoded here once more
        // to tell the two apart.
        ASSERT_TRUE(decoded(data).has_value()) << name.toStdString();
        EXPECT_EQ(record.workflowActions.size(), entry[QStringLiteral("actions")].toInt())
            << name.toStdString();
        EXPECT_FALSE(record.isTagged) << name.toStdString();

        // The stored elements are kept as they are and the whole list is written again in binary
        // form, whatever format the file had.
        QVariantList actions = Platform::PropertyList::parse(data).value->toList();
        actions.append(action(tagger, taggerParameters()));
        const auto withTagger = CompositeWorkflowRecord::fromColumns(1, actionList(actions), 0, name, name);
        EXPECT_TRUE(withTagger.isTagged) << name.toStdString();
    }
}
