/*
 * Finds an intent by method name, checks the raw texts given for it and runs it, and describes the
 * same intents as JSON. A call is looked up first, then has its defaults filled in and its values
 * checked, and only then reaches the intent's own function. A refusal at either step comes back as
 * a task holding a failure, so the caller handles one kind of answer. The description walks the
 * list in the order of adding. Options are asked for anew by both the check and the description,
 * so the two follow the values as they stand at that moment.
 */
#include "IntentRegistry.h"

#include <QJsonArray>

#include "Plinth/StringExtensions/QuotedExcerpt.h"

namespace Platform::AppIntents {

namespace {

const QString invalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");

// Keeps the order of the options. An empty list gives an empty array, which says something other
// than a missing "options" key: choices exist in principle, but there are none now.
QJsonArray optionsJson(const QList<IntentOption>& options) {
    QJsonArray array;
    for (const IntentOption& option : options) {
        array.append(
            QJsonObject{{QStringLiteral("value"), option.value}, {QStringLiteral("title"), option.title}});
    }
    return array;
}

QJsonObject parameterJson(const IntentParameter& parameter) {
    // "default" is written even without a default value, as JSON null, so that a reader can tell
    // no default from a default that is an empty text.
    QJsonObject json{{QStringLiteral("name"), parameter.name},
                     {QStringLiteral("type"), parameter.type},
                     {QStringLiteral("typeTitle"), parameter.typeTitle},
                     {QStringLiteral("title"), parameter.title},
                     {QStringLiteral("description"), parameter.description},
                     {QStringLiteral("optional"), parameter.isOptional},
                     {QStringLiteral("default"),
                      parameter.defaultValue ? QJsonValue(*parameter.defaultValue) : QJsonValue()}};
    // Calling an empty std::function throws, so free text skips this block and its JSON has
    // neither of the two keys.
    if (parameter.options) {
        json.insert(QStringLiteral("options"), optionsJson(parameter.options()));
        json.insert(QStringLiteral("acceptsOnlyOptions"), parameter.acceptsOnlyOptions);
    }
    return json;
}

QJsonObject summaryJson(const IntentParameterSummary& summary) {
    QJsonObject when;
    for (auto entry = summary.when.cbegin(); entry != summary.when.cend(); ++entry) {
        when.insert(entry.key(), entry.value());
    }
    return {{QStringLiteral("when"), when},
            {QStringLiteral("key"), summary.key},
            {QStringLiteral("text"), summary.text},
            {QStringLiteral("placeholders"), QJsonArray::fromStringList(summary.placeholders)}};
}

QString resultTypeName(IntentDefinition::ResultType type) {
    switch (type) {
    // The other case leaves the switch for the return below it, so a value is returned on every
    // path.
    case IntentDefinition::ResultType::texts:
        return QStringLiteral("texts");
    case IntentDefinition::ResultType::none:
        break;
    }
    return QStringLiteral("none");
}

QJsonObject intentJson(const IntentDefinition& intent) {
    // The array order matters to callers: raw arguments are matched to parameters by position, not
    // by name.
    QJsonArray parameters;
    for (const IntentParameter& parameter : intent.parameters) {
        parameters.append(parameterJson(parameter));
    }
    QJsonArray summaries;
    for (const IntentParameterSummary& summary : intent.parameterSummaries) {
        summaries.append(summaryJson(summary));
    }
    return {
        {QStringLiteral("identifier"), intent.identifier},
        {QStringLiteral("method"), intent.methodName},
        {QStringLiteral("title"), intent.title},
        {QStringLiteral("description"), intent.description ? QJsonValue(*intent.description) : QJsonValue()},
        {QStringLiteral("parameters"), parameters},
        {QStringLiteral("parameterSummaries"), summaries},
        {QStringLiteral("result"), resultTypeName(intent.resultType)}};
}

// Lets perform, which is no coroutine, return a failure as a task. The failure is taken by value
// so that it lives in the coroutine's own frame.
Concurrency::Task<IntentOutcome> failed(IntentFailure failure) {
    co_return IntentOutcome::failure(std::move(failure));
}

} // namespace

// Appending may move the list's elements, so a pointer obtained from intent() must not be kept
// across a call to this.
void IntentRegistry::add(IntentDefinition intent) {
    m_intents.append(std::move(intent));
}

// The match is exact, including case, and the first intent with the name wins. The pointer leads
// into m_intents and is null when no intent matches.
const IntentDefinition* IntentRegistry::intent(const QString& methodName) const {
    for (const IntentDefinition& intent : m_intents) {
        if (intent.methodName == methodName) {
            return &intent;
        }
    }
    return nullptr;
}

Result<IntentArguments, IntentFailure> IntentRegistry::checkedArguments(const IntentDefinition& intent,
                                                                        const QStringList& rawArguments) {
    using Checked = Result<IntentArguments, IntentFailure>;
    // Checked first because the loop uses one index for both lists. Optional parameters count too:
    // they are passed as empty texts, not left out.
    if (rawArguments.size() != intent.parameters.size()) {
        return Checked::failure({invalidArgs, QStringLiteral("%1 takes %2 arguments, not %3")
                                                  .arg(intent.methodName)
                                                  .arg(intent.parameters.size())
                                                  .arg(rawArguments.size())});
    }
    IntentArguments arguments;
    for (qsizetype index = 0; index < rawArguments.size(); ++index) {
        const IntentParameter& parameter = intent.parameters[index];
        QString value = rawArguments[index];
        // The default goes in before the other checks, so it must pass them as well: with the
        // default "light", an empty text becomes "light" and is then looked for among the options.
        if (value.isEmpty() && parameter.defaultValue) {
            value = *parameter.defaultValue;
        }
        if (value.isEmpty()) {
            // No entry is made, so the intent sees a missing key and not an empty text.
            if (parameter.isOptional) {
                continue;
            }
            return Checked::failure({invalidArgs, QStringLiteral("%1 needs a value").arg(parameter.name)});
        }
        if (parameter.acceptsOnlyOptions && parameter.options) {
            QStringList values;
            for (const IntentOption& option : parameter.options()) {
                values.append(option.value);
            }
            if (!values.contains(value)) {
                // All three texts go into one arg call, so a "%1" inside a value is not taken for
                // a place to fill.
                return Checked::failure(
                    {invalidArgs,
                     QStringLiteral("%1 is one of %2, not %3")
                         .arg(parameter.name, values.join(QStringLiteral(", ")), quotedExcerpt(value))});
            }
        }
        arguments.insert(parameter.name, value);
    }
    return Checked::success(arguments);
}

Concurrency::Task<IntentOutcome> IntentRegistry::perform(const QString& methodName,
                                                         const QStringList& rawArguments) const {
    const IntentDefinition* found = intent(methodName);
    if (!found) {
        return failed({QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                       QStringLiteral("No intent has the method %1").arg(quotedExcerpt(methodName))});
    }
    // Both checks are done before this function returns; the task handed back at the end is the
    // intent's own.
    const auto arguments = checkedArguments(*found, rawArguments);
    if (arguments.isFailure()) {
        return failed(arguments.error());
    }
    return found->perform(arguments.value());
}

QJsonObject IntentRegistry::metadata() const {
    QJsonArray intents;
    for (const IntentDefinition& intent : m_intents) {
        intents.append(intentJson(intent));
    }
    return {{QStringLiteral("intents"), intents}};
}

} // namespace Platform::AppIntents
