#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "Plinth/CustomProtocols/Result.h"

namespace Platform::AppIntents {

// Why an intent gave no result: an error name in D-Bus form ("co.example.Error.Reason") and a sentence
// saying what went wrong.
struct IntentFailure {
    QString name;
    QString message;

    bool operator==(const IntentFailure& other) const = default;
};

// What an intent's run gives: a list of texts, nothing (an intent without a result value), or a failure.
using IntentOutcome = Result<std::optional<QStringList>, IntentFailure>;

} // namespace Platform::AppIntents
