/*
 * Builds an intent registry from a sample catalogue and a workflow query that answers with an
 * empty success, then checks the metadata the registry gives about itself. The first test sends
 * that metadata through JSON text and back, picks entries out by identifier, then shrinks the list
 * of running programs and asks the same registry again. The second test ties the bus name,
 * interface name and object path to the bundle identifier.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "Intents/InstalledAppCatalogue.h"
#include "Intents/QuilletIntents.h"
#include "Plinth/AppDetails/AppDetails.h"

namespace {

// Gives the first object whose string under `key` equals `name`. Without a match the result is an
// empty object, whose values read as empty strings, so a missing entry shows up as a failed
// expectation further down.
QJsonObject byName(const QJsonArray& array, const QString& key, const QString& name) {
    for (const QJsonValue& value : array) {
        if (value.toObject().value(key).toString() == name) {
            return value.toObject();
        }
    }
    return {};
}

} // namespace

TEST(QuilletIntents, TheMetadataDescribesBothIntentsWithTheInstalledApplicationsAsOptions) {
    // The catalogue's second function captures this list by reference, so clearing it later
    // changes what the catalogue reports. The capital V checks that identifiers come out
    // lower-cased.
    QList<InstalledApp> running{InstalledApp(QStringLiteral("org.example.Viewer"), QStringLiteral("Viewer"))};
    const auto catalogue = std::make_shared<InstalledAppCatalogue>(
        [] {
            return QList<InstalledApp>{
                InstalledApp(QStringLiteral("org.example.editor"), QStringLiteral("Editor"))};
        },
        [&running] { return running; });
    const auto registry = QuilletIntents::registry(
        [](WorkflowListType) -> Concurrency::Task<Kelto_Release_GetWorkflows::ListsOrFailure> {
            co_return Kelto_Release_GetWorkflows::ListsOrFailure::success({});
        },
        catalogue);

    // What a launcher receives: text that parses as JSON.
    const QJsonDocument document =
        QJsonDocument::fromJson(QJsonDocument(registry.metadata()).toJson(QJsonDocument::Compact));
    const QJsonArray intents = document.object().value(QStringLiteral("intents")).toArray();
    // Lookups below go by identifier, so the order of the two intents is left open.
    ASSERT_EQ(intents.size(), 2);

    const QJsonObject getWorkflows =
        byName(intents, QStringLiteral("identifier"), QStringLiteral("Kelto_Release_GetWorkflows"));
    EXPECT_EQ(getWorkflows.value(QStringLiteral("method")).toString(), QStringLiteral("GetWorkflows"));
    EXPECT_EQ(getWorkflows.value(QStringLiteral("title")).toString(), QStringLiteral("Get Workflows"));
    EXPECT_EQ(getWorkflows.value(QStringLiteral("result")).toString(), QStringLiteral("texts"));
    const QJsonObject listType = getWorkflows.value(QStringLiteral("parameters")).toArray().at(0).toObject();
    EXPECT_EQ(listType.value(QStringLiteral("default")).toString(), QStringLiteral("active"));
    EXPECT_EQ(listType.value(QStringLiteral("typeTitle")).toString(), QStringLiteral("Workflow list type"));
    EXPECT_EQ(byName(listType.value(QStringLiteral("options")).toArray(), QStringLiteral("value"),
                     QStringLiteral("global"))
                  .value(QStringLiteral("title"))
                  .toString(),
              QStringLiteral("always available workflows"));

    const QJsonObject tagger =
        byName(intents, QStringLiteral("identifier"), QStringLiteral("Kelto_Release_Tagger"));
    EXPECT_EQ(tagger.value(QStringLiteral("method")).toString(), QStringLiteral("Tagger"));
    EXPECT_EQ(tagger.value(QStringLiteral("result")).toString(), QStringLiteral("none"));
    EXPECT_EQ(tagger.value(QStringLiteral("parameterSummaries")).toArray().size(), 4);
    const QJsonArray parameters = tagger.value(QStringLiteral("parameters")).toArray();
    // The count is asserted first because the application parameter is then taken by its position,
    // index 1.
    ASSERT_EQ(parameters.size(), 4);
    const QJsonObject installedApp = parameters.at(1).toObject();
    EXPECT_EQ(installedApp.value(QStringLiteral("typeTitle")).toString(), QStringLiteral("Installed App"));
    // Comparing the compact text checks content and order at once: Editor comes before Viewer, and
    // "org.example.Viewer" is offered as "org.example.viewer". Qt writes object keys sorted, so
    // "title" precedes "value".
    EXPECT_EQ(
        QJsonDocument(installedApp.value(QStringLiteral("options")).toArray()).toJson(QJsonDocument::Compact),
        QByteArray(R"([{"title":"Editor","value":"org.example.editor"},)"
                   R"({"title":"Viewer","value":"org.example.viewer"}])"));

    // The options are read at every request: a program that quit is no longer offered.
    running.clear();
    // Asks the same registry a second time, without rebuilding it. Editor comes from the
    // catalogue's first function and remains, so one option is left of the two.
    const QJsonArray later = byName(registry.metadata().value(QStringLiteral("intents")).toArray(),
                                    QStringLiteral("method"), QStringLiteral("Tagger"))
                                 .value(QStringLiteral("parameters"))
                                 .toArray()
                                 .at(1)
                                 .toObject()
                                 .value(QStringLiteral("options"))
                                 .toArray();
    EXPECT_EQ(later.size(), 1);
}

TEST(QuilletIntents, AreFoundUnderTheBundleIdentifier) {
    EXPECT_EQ(QuilletIntents::busName(), AppDetails::bundleIdentifier());
    EXPECT_EQ(QuilletIntents::interfaceName(), AppDetails::bundleIdentifier() + QStringLiteral(".Intents"));
    // The path is the identifier with a leading slash and each dot turned into a slash:
    // "org.example.App" would give "/org/example/App".
    EXPECT_EQ(QuilletIntents::objectPath(),
              QLatin1Char('/') + AppDetails::bundleIdentifier().replace(QLatin1Char('.'), QLatin1Char('/')));
}
