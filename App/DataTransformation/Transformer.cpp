/*
 * Turns stored action lists into WorkflowAction values and picks the tagged workflows out of
 * finished records. Bytes are parsed as a property list, the root is checked to be a list of
 * dictionaries, and each dictionary is decoded by itself, with its few needed values passed
 * through a JSON form so that the JSON decoders can read them. A broken list gives nothing, a
 * broken action is left out, and a broken parameter takes its default. No state is kept between
 * calls.
 */
#include "Transformer.h"

#include <cmath>

#include <QDateTime>
#include <QJsonObject>
#include <QTimeZone>

#include "Platform/PropertyList/PropertyList.h"
#include "Plinth/CodableExtensions/CollectionExtensions.h"
#include "Plinth/CodableExtensions/JSONDecoding.h"
#include "Plinth/Diagnosing/Log.h"

QUILLET_LOG_COMPONENT("Transformer")

namespace {

// JSON has no form for infinities and NaN: an action holding one cannot be serialised.
bool holdsNonFiniteNumber(const QVariant& value) {
    // Lists and dictionaries are searched recursively, and one bad number at any depth is enough.
    // Other types cannot hold such a number and count as fine.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return !std::isfinite(value.toDouble());
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        return std::any_of(list.cbegin(), list.cend(), holdsNonFiniteNumber);
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        return std::any_of(map.cbegin(), map.cend(), holdsNonFiniteNumber);
    }
    default:
        return false;
    }
}

// Absent unless the whole value has the expected shape; its errors never reach the action.
std::optional<WorkflowAction::Parameters::InstalledApp> decodeInstalledApp(const QJsonValue& value) {
    const auto app = JSONDecoding<QJsonObject>::decode(value);
    if (!app) {
        return std::nullopt;
    }
    // A missing key gives an undefined value, which fails to decode like one of the wrong type, so
    // both cases end in the check below.
    const auto title = JSONDecoding<QJsonObject>::decode(app->value(QStringLiteral("title")));
    const auto identifier = JSONDecoding<QString>::decode(app->value(QStringLiteral("identifier")));
    const auto key =
        title ? JSONDecoding<QString>::decode(title->value(QStringLiteral("key"))) : std::nullopt;
    if (!key || !identifier) {
        return std::nullopt;
    }
    return WorkflowAction::Parameters::InstalledApp{{*key}, *identifier};
}

} // namespace

std::optional<QList<WorkflowAction>> Transformer::decodeWorkflowActions(const QByteArray& data,
                                                                        const QString& workflow) {
    const auto parsed = Platform::PropertyList::parse(data);
    // A refused list is said once here, since nothing else reports it; no bytes at all mean no actions.
    if (!parsed.value && !data.isEmpty()) {
        QLOG_ERROR(QStringLiteral("Skipped an action list that cannot be read, of %1: %2")
                       .arg(workflow, parsed.error));
    }
    // A readable property list with another root, such as a dictionary, also gives nothing, but
    // without a log line.
    if (!parsed.value || parsed.value->typeId() != QMetaType::QVariantList) {
        return std::nullopt;
    }
    const QVariantList elements = parsed.value->toList();
    const auto isDictionary = [](const QVariant& element) {
        return element.typeId() == QMetaType::QVariantMap;
    };
    // Checked before any action is decoded, so a list of one dictionary and one text gives nothing
    // instead of one action.
    if (!std::all_of(elements.cbegin(), elements.cend(), isDictionary)) {
        return std::nullopt;
    }
    QList<WorkflowAction> actions;
    for (const QVariant& element : elements) {
        // Leaves out what does not decode and keeps the order of the rest, so positions here may
        // not match those in the stored list.
        if (auto action = decodeWorkflowAction(element.toMap())) {
            actions.append(std::move(*action));
        }
    }
    return actions;
}

std::optional<WorkflowAction> Transformer::decodeWorkflowAction(const QVariantMap& dictionary) {
    // Only the identifier and four parameters are read, so only they are converted to JSON: converting
    // every action whole made the decoding the bulk of a library scan. Converting keeps numbers as they
    // are, so the whole action can be checked for non-finite ones as stored.
    if (holdsNonFiniteNumber(dictionary)) {
        return std::nullopt;
    }
    // Converting first means an identifier stored as bytes or as a date is read as text; a number
    // such as 3 stays a number and the action is refused.
    const auto identifier = JSONDecoding<QString>::decode(QJsonValue::fromVariant(
        jsonCompatibleValue(dictionary.value(QStringLiteral("WFWorkflowActionIdentifier")))));
    const QVariant storedParameters = dictionary.value(QStringLiteral("WFWorkflowActionParameters"));
    // A missing parameters key gives an invalid variant, which fails this type check too. An empty
    // dictionary passes.
    if (!identifier || storedParameters.typeId() != QMetaType::QVariantMap) {
        return std::nullopt;
    }
    const QVariantMap allParameters = storedParameters.toMap();
    QJsonObject parameters;
    for (const QString& key : {QStringLiteral("installedApp"), QStringLiteral("submenu"),
                               QStringLiteral("placement"), QStringLiteral("tagType")}) {
        const auto found = allParameters.constFind(key);
        // Keys that are not stored stay out of the object, so the decoding below sees them as
        // missing.
        if (found != allParameters.cend()) {
            parameters.insert(key, QJsonValue::fromVariant(jsonCompatibleValue(*found)));
        }
    }
    WorkflowAction result;
    result.actionIdentifier = *identifier;
    result.parameters.installedApp = decodeInstalledApp(parameters.value(QStringLiteral("installedApp")));
    // A value that is missing or of the wrong type gives the last argument: a submenu stored as
    // the number 5 becomes an empty text, and a placement of "Submenu" becomes top, as letter case
    // counts.
    result.parameters.submenu = decode<QString>(parameters, u"submenu", QString());
    result.parameters.placement = decode<MenuLevel>(parameters, u"placement", MenuLevel::top);
    result.parameters.tagType = decode<TagType>(parameters, u"tagType", TagType::app);
    return result;
}

QVariant Transformer::jsonCompatibleValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray().toBase64());
    case QMetaType::QDateTime:
        // The Z in the pattern is plain text, so the time has to be moved to UTC first for it to
        // be true. The pattern has no fraction: 00:00:00.500 is written as 00:00:00Z.
        return value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
    case QMetaType::QVariantMap: {
        // A copy is changed here, so the caller's value keeps its bytes and dates.
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            it.value() = jsonCompatibleValue(it.value());
        }
        return map;
    }
    case QMetaType::QVariantList: {
        QVariantList list = value.toList();
        for (QVariant& element : list) {
            element = jsonCompatibleValue(element);
        }
        return list;
    }
    default:
        return value;
    }
}

QList<TaggedWorkflow>
Transformer::extractWorkflowsWithTaggerActions(const QList<CompositeWorkflowRecord>& records) {
    QList<TaggedWorkflow> tagged;
    for (const CompositeWorkflowRecord& record : records) {
        if (record.isTagged) {
            // The order follows the fields of TaggedWorkflow: key, workflow ID, title, then an
            // empty target for a global tag and no submenu.
            tagged.append({record.id, record.workflowID, record.title, QString(), std::nullopt});
        }
    }
    // Records of the same workflow give equal entries here, since the modification date is not
    // carried over; three copies become one.
    const QList<TaggedWorkflow> workflows = uniqued(tagged);
    QLOG_INFO(QStringLiteral("Found %1 workflows with tagger actions").arg(workflows.size()));
    return workflows;
}
