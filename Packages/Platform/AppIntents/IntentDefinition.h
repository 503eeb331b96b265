#pragma once

#include <functional>
#include <optional>

#include <QHash>
#include <QList>
#include <QString>

#include "Concurrency/Task.h"
#include "Platform/AppIntents/IntentFailure.h"
#include "Platform/AppIntents/IntentParameter.h"
#include "Platform/AppIntents/IntentParameterSummary.h"

namespace Platform::AppIntents {

// The raw text of each parameter that has a value, by parameter name.
using IntentArguments = QHash<QString, QString>;

// An intent that other programs can run: what describes it to them and what runs it.
struct IntentDefinition {
    enum class ResultType { none, texts };

    // The persistent identifier, and the name of its method on the bus.
    QString identifier;
    QString methodName;
    QString title;
    std::optional<QString> description;
    QList<IntentParameter> parameters;
    QList<IntentParameterSummary> parameterSummaries;
    ResultType resultType = ResultType::none;
    // Runs on the main thread with arguments already checked against the parameters; takes them by value,
    // so that a run that waits keeps its own copy.
    std::function<Concurrency::Task<IntentOutcome>(IntentArguments)> perform;
};

} // namespace Platform::AppIntents
