#pragma once

#include <memory>

#include "PasteboardDataExchange/DataExportDependencies.h"
#include "URLSchemeHandling/DockIconRule.h"
#include "WorkflowRunner/ShortcutsWorkflowDependencies.h"

// The live wiring of the services that take their collaborators as values: the shared instances of the
// running application, created on first use.
class DataExportStore;

namespace LiveDependencies {

// Info.plist's key for the Shortcuts command-line tool, which an installation may keep elsewhere.
inline const QString shortcutsToolPathKey = QStringLiteral("QuilletShortcutsToolPath");
// The environment variable that points a run of Quillet at another tool than the build setting.
inline constexpr const char* shortcutsToolVariable = "QUILLET_SHORTCUTS_TOOL";

ShortcutsWorkflowDependencies shortcutsWorkflow();
DataExportDependencies dataExport();
// The shared export store, created over the live dependencies (clearing its pasteboard) when none exists.
std::shared_ptr<DataExportStore> exportStore();
// The Dock-icon rule over the main window and the release notes' "What's New" window.
DockIconRule dockIcon();
// Whether the release notes' "What's New" window is on screen: the one place its visibility is read.
bool isChangelogWindowVisible();

} // namespace LiveDependencies
