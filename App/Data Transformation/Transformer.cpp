/*
 * Decodes the property list of a workflow into typed actions and picks the tagged workflows out of
 * the records. Each dictionary is first converted to values JSON can hold, then checked, then read
 * field by field. Failures weigh differently by level: a wrong outer shape rejects the whole list,
 * an unusable action is left out, and an unusable parameter falls back to an empty value or a
 * default.
 */
#include "Transformer.h"

#include <cmath>

#include <QDateTime>
#include <QSet>
#include <QTimeZone>

#include "Log.h"
#include "PropertyList.h"

QUILLET_LOG_COMPONENT("Transformer")

namespace {

// Compares the exact type, because QVariant would willingly convert a number such as 5 to the text
// "5".
bool isText(const QVariant& value) {
    return value.typeId() == QMetaType::QString;
}

bool isDictionary(const QVariant& value) {
    return value.typeId() == QMetaType::QVariantMap;
}

// JSON has no form for infinities and NaN: such an action cannot be serialised.
bool holdsNonFiniteNumber(const QVariant& value) {
    // Descends through lists and maps, so a single NaN at any depth makes the whole action fail.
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

// Expects {title: {key: text}, identifier: text} and ignores other keys. If one of these parts is
// missing or of another type, there is no app at all rather than a half-filled one.
std::optional<WorkflowAction::Parameters::InstalledApp> decodeInstalledApp(const QVariant& value) {
    if (!isDictionary(value)) {
        return std::nullopt;
    }
    const QVariantMap app = value.toMap();
    const QVariant title = app.value(QStringLiteral("title"));
    const QVariant identifier = app.value(QStringLiteral("identifier"));
    if (!isDictionary(title) || !isText(identifier)) {
        return std::nullopt;
    }
    const QVariant key = title.toMap().value(QStringLiteral("key"));
    if (!isText(key)) {
        return std::nullopt;
    }
    return WorkflowAction::Parameters::InstalledApp{{key.toString()}, identifier.toString()};
}

template <typename Enumeration>
Enumeration decodeChoice(const QVariantMap& parameters, const QString& key, Enumeration fallback) {
    // A missing key gives an invalid QVariant, which is not text, so it ends in the fallback just
    // as an unknown raw value does.
    const QVariant value = parameters.value(key);
    if (!isText(value)) {
        return fallback;
    }
    return IntentEnumeration<Enumeration>::fromRawValue(value.toString()).value_or(fallback);
}

} // namespace

std::optional<QList<WorkflowAction>> Transformer::decodeWorkflowActions(const QByteArray& data) {
    const auto parsed = Platform::PropertyList::parse(data);
    if (!parsed.value || parsed.value->typeId() != QMetaType::QVariantList) {
        return std::nullopt;
    }
    const QVariantList elements = parsed.value->toList();
    // One element that is not a dictionary rejects the whole list, whereas an empty array passes
    // and gives an empty list.
    if (!std::all_of(elements.cbegin(), elements.cend(), isDictionary)) {
        return std::nullopt;
    }
    QList<WorkflowAction> actions;
    for (const QVariant& element : elements) {
        // Failed actions are dropped: three dictionaries, one of them without an identifier, give
        // two actions. An index in the result is therefore not the position in the stored
        // workflow.
        if (auto action = decodeWorkflowAction(element.toMap())) {
            actions.append(std::move(*action));
        }
    }
    return actions;
}

std::optional<WorkflowAction> Transformer::decodeWorkflowAction(const QVariantMap& dictionary) {
    // Converted before the type checks, so bytes and dates count as text in the checks below.
    const QVariant converted = jsonCompatibleValue(dictionary);
    if (holdsNonFiniteNumber(converted)) {
        return std::nullopt;
    }
    const QVariantMap action = converted.toMap();
    const QVariant identifier = action.value(QStringLiteral("WFWorkflowActionIdentifier"));
    const QVariant parameterValue = action.value(QStringLiteral("WFWorkflowActionParameters"));
    if (!isText(identifier) || !isDictionary(parameterValue)) {
        return std::nullopt;
    }
    const QVariantMap parameters = parameterValue.toMap();
    WorkflowAction result;
    result.actionIdentifier = identifier.toString();
    result.parameters.installedApp = decodeInstalledApp(parameters.value(QStringLiteral("installedApp")));
    const QVariant submenu = parameters.value(QStringLiteral("submenu"));
    result.parameters.submenu = isText(submenu) ? submenu.toString() : QString();
    result.parameters.placement = decodeChoice(parameters, QStringLiteral("placement"), MenuLevel::top);
    result.parameters.tagType = decodeChoice(parameters, QStringLiteral("tagType"), TagType::app);
    return result;
}

QVariant Transformer::jsonCompatibleValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        // The bytes of "Hi" become "SGk=".
        return QString::fromLatin1(value.toByteArray().toBase64());
    case QMetaType::QDateTime:
        // The Z in the format is plain text, so the time has to be converted to UTC first: 14:30
        // at UTC+2 becomes 12:30:00Z. Fractions of a second are lost.
        return value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
    case QMetaType::QVariantMap: {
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
    QList<TaggedWorkflow> workflows;
    // Serves only the duplicate check; the list beside it keeps the order of the records, with the
    // first of equal workflows staying.
    QSet<TaggedWorkflow> seen;
    for (const CompositeWorkflowRecord& record : records) {
        if (!record.isTagged) {
            continue;
        }
        TaggedWorkflow workflow{record.id, record.workflowID, record.title, QString(), std::nullopt};
        if (!seen.contains(workflow)) {
            seen.insert(workflow);
            workflows.append(std::move(workflow));
        }
    }
    QLOG_INFO(QStringLiteral("Found %1 workflows with tagger actions").arg(workflows.size()));
    return workflows;
}
