#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "Concurrency/Task.h"
#include "Platform/AppIntents/IntentDefinition.h"

namespace Platform::AppIntents {

// The intents a program offers, found by method name, run from raw texts and described as JSON.
class IntentRegistry {
public:
    void add(IntentDefinition intent);

    const QList<IntentDefinition>& intents() const { return m_intents; }
    const IntentDefinition* intent(const QString& methodName) const;

    // Checks one raw text per parameter, in the parameters' order, then runs the intent. An empty text
    // stands for the default value, or for no value of an optional parameter; anything else a parameter
    // cannot take fails with org.freedesktop.DBus.Error.InvalidArgs. Main thread.
    Concurrency::Task<IntentOutcome> perform(const QString& methodName,
                                             const QStringList& rawArguments) const;

    // Every intent with its texts, parameters (defaults and current options) and summaries, for a caller
    // that builds its own way of choosing them.
    QJsonObject metadata() const;

    // The arguments checked against the intent's parameters, or why they do not fit.
    static Result<IntentArguments, IntentFailure> checkedArguments(const IntentDefinition& intent,
                                                                   const QStringList& rawArguments);

private:
    QList<IntentDefinition> m_intents;
};

} // namespace Platform::AppIntents
