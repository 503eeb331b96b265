/*
 * Derives the bus name, object path and interface name from the one bundle identifier, and fills a
 * registry with the two intents.
 */
#include "QuilletIntents.h"

#include "Intents/InstalledAppCatalogue.h"
#include "Intents/Kelto_Release_Tagger.h"
#include "Plinth/AppDetails/AppDetails.h"

namespace QuilletIntents {

QString busName() {
    return AppDetails::bundleIdentifier();
}

QString objectPath() {
    // An identifier such as org.example.app gives /org/example/app.
    return QLatin1Char('/') + AppDetails::bundleIdentifier().replace(QLatin1Char('.'), QLatin1Char('/'));
}

QString interfaceName() {
    return AppDetails::bundleIdentifier() + QStringLiteral(".Intents");
}

Platform::AppIntents::IntentRegistry registry(Kelto_Release_GetWorkflows::CheckedTitles titles,
                                              std::shared_ptr<const InstalledAppCatalogue> catalogue) {
    Platform::AppIntents::IntentRegistry registry;
    registry.add(Kelto_Release_GetWorkflows::definition(std::move(titles)));
    registry.add(Kelto_Release_Tagger::definition(std::move(catalogue)));
    return registry;
}

Platform::AppIntents::IntentRegistry registry(Kelto_Release_GetWorkflows::CheckedWorkflowLists workflowLists,
                                              std::shared_ptr<const InstalledAppCatalogue> catalogue) {
    // sortedTitles returns the titles type, so this calls the overload above and not itself;
    // titles from here are not cached.
    return registry(Kelto_Release_GetWorkflows::sortedTitles(std::move(workflowLists)), std::move(catalogue));
}

Platform::AppIntents::IntentRegistry liveRegistry() {
    // These titles are the cached ones, with folder access checked at every call.
    return registry(&Kelto_Release_GetWorkflows::liveCheckedTitles, InstalledAppCatalogue::shared());
}

} // namespace QuilletIntents
