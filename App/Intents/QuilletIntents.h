#pragma once

#include <memory>

#include <QString>

#include "Intents/Kelto_Release_GetWorkflows.h"
#include "Platform/AppIntents/IntentRegistry.h"

class InstalledAppCatalogue;

// The two intents Quillet offers other programs, and where they find them on the session bus.
namespace QuilletIntents {

// The bundle identifier, the object path made of it, and the interface of the intent methods.
QString busName();
QString objectPath();
QString interfaceName();

Platform::AppIntents::IntentRegistry registry(Kelto_Release_GetWorkflows::CheckedTitles titles,
                                              std::shared_ptr<const InstalledAppCatalogue> catalogue);
// Over lists sorted at every call.
Platform::AppIntents::IntentRegistry registry(Kelto_Release_GetWorkflows::CheckedWorkflowLists workflowLists,
                                              std::shared_ptr<const InstalledAppCatalogue> catalogue);
// Over the live titles and the shared catalogue.
Platform::AppIntents::IntentRegistry liveRegistry();

} // namespace QuilletIntents
