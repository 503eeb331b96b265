#pragma once

#include "Platform/AppIntents/IntentRegistry.h"

namespace AppIntentsTesting {

// Two intents: "Colours" lists the colours of a shade ("light", the default, or "dark") and fails for
// "dark" while the lights are out; "Note" takes a required text and an optional one and gives nothing.
// The light colours are answered as kept here, the list itself, as an intent that keeps its answer does.
struct SampleIntents {
    bool lightsOut = false;
    QStringList lightColours{QStringLiteral("Ivory"), QStringLiteral("Sky")};
    QList<Platform::AppIntents::IntentArguments> notes;

    Platform::AppIntents::IntentRegistry registry();
};

} // namespace AppIntentsTesting
