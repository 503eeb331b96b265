/*
 * Builds a registry of two small intents whose handlers work on the SampleIntents object that
 * registry() was called on. Both handlers capture that object's address, so a change to lightsOut
 * or lightColours made after registry() shows in the next run, and each note run leaves its
 * arguments in notes. The object must therefore outlive every use of the handlers and stay at the
 * same address.
 */
#include "SampleIntents.h"

using namespace Platform::AppIntents;

namespace AppIntentsTesting {

IntentRegistry SampleIntents::registry() {
    IntentRegistry registry;
    IntentParameter shade{QStringLiteral("shade"),
                          QStringLiteral("Shade"),
                          QStringLiteral("Shade of colour"),
                          QStringLiteral("Shade"),
                          QStringLiteral("Which colours"),
                          false,
                          QStringLiteral("light"),
                          [] {
                              // The default above and the handler's test below both use these
                              // spellings, so renaming an option means changing them together.
                              return QList<IntentOption>{
                                  {QStringLiteral("light"), QStringLiteral("light colours")},
                                  {QStringLiteral("dark"), QStringLiteral("dark colours")}};
                          },
                          true};
    registry.add({QStringLiteral("Sample_Colours"),
                  QStringLiteral("Colours"),
                  QStringLiteral("Get Colours"),
                  std::nullopt,
                  {shade},
                  {{{},
                    QStringLiteral("colours ${shade}"),
                    QStringLiteral("Get ${shade}"),
                    {QStringLiteral("shade")}}},
                  IntentDefinition::ResultType::texts,
                  [this](IntentArguments arguments) -> Concurrency::Task<IntentOutcome> {
                      // Only the exact text "dark" takes this branch; any other text, such as
                      // "light" or "Dark", falls through to the light colours.
                      if (arguments.value(QStringLiteral("shade")) == QLatin1String("dark")) {
                          // Read when the intent runs, and only for the dark shade: the light
                          // colours are still given while the lights are out.
                          if (lightsOut) {
                              co_return IntentOutcome::failure({QStringLiteral("org.example.Error.LightsOut"),
                                                                QStringLiteral("The lights are out")});
                          }
                          co_return IntentOutcome::success(QStringList{QStringLiteral("Navy")});
                      }
                      co_return IntentOutcome::success(lightColours);
                  }});
    IntentParameter text{QStringLiteral("text"),
                         QStringLiteral("text"),
                         QStringLiteral("Text"),
                         QStringLiteral("Text"),
                         QStringLiteral("What to note"),
                         false,
                         std::nullopt,
                         {},
                         false};
    // Copying text after it is complete gives tag the same titles and prompt; only the name and
    // optionality differ.
    IntentParameter tag = text;
    tag.name = QStringLiteral("tag");
    tag.isOptional = true;
    registry.add({QStringLiteral("Sample_Note"),
                  QStringLiteral("Note"),
                  QStringLiteral("Note"),
                  QStringLiteral("Notes a text"),
                  {text, tag},
                  {{{{QStringLiteral("tag"), QStringLiteral("")}},
                    QStringLiteral("note ${text}"),
                    QStringLiteral("Note ${text}"),
                    {QStringLiteral("text")}}},
                  IntentDefinition::ResultType::none,
                  [this](IntentArguments arguments) -> Concurrency::Task<IntentOutcome> {
                      // Appended once per run, in order, so the size of notes is the number of
                      // runs.
                      notes.append(arguments);
                      co_return IntentOutcome::success(std::nullopt);
                  }});
    return registry;
}

} // namespace AppIntentsTesting
