#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QString>

namespace Platform::AppIntents {

// One value a parameter offers: the raw text a caller passes and the title a chooser shows.
struct IntentOption {
    QString value;
    QString title;

    bool operator==(const IntentOption& other) const = default;
};

// A parameter of an intent as callers see it. Every value travels as text: an enumeration case as its
// raw value, an entity as its identifier.
struct IntentParameter {
    QString name;
    // The value type's name and display name ("text" for free text).
    QString type;
    QString typeTitle;
    QString title;
    QString description;
    // An optional parameter may be left empty, which means no value.
    bool isOptional = false;
    // What an empty value stands for.
    std::optional<QString> defaultValue;
    // The values to choose from, read afresh at every request; none for free text.
    std::function<QList<IntentOption>()> options;
    // Whether a value outside the options is refused (an enumeration) or passed on (an entity that may
    // have gone since it was chosen).
    bool acceptsOnlyOptions = false;
};

} // namespace Platform::AppIntents
