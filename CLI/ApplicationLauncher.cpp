/*
 * Starts an application in four steps: find its desktop entry, read the Exec value, split it into
 * arguments, start the process detached. The first step that fails ends the launch and gives the
 * reason.
 */
#include "ApplicationLauncher.h"

#include "CLI/DesktopEntryFile.h"
#include "CLI/DesktopEntryLocator.h"
#include "CLI/DesktopExecLine.h"
#include "CLI/DetachedProcess.h"

namespace Cli {

LaunchOutcome launchApplication(const std::string& desktopFileId) {
    const auto folders = applicationFolders();
    const auto entry = locateDesktopEntry(desktopFileId, folders);
    if (!entry) {
        // Joins the folders for the message, with a comma before each one but the first: "/a, /b".
        std::string searched;
        for (const auto& folder : folders) {
            searched += (searched.empty() ? "" : ", ") + folder.string();
        }
        return {LaunchOutcome::Status::notFound, "no " + desktopFileId + ".desktop in " + searched};
    }

    // Shared by the three steps below; each is read only after that step has failed.
    std::string error;
    const auto exec = readDesktopEntryValue(*entry, "Exec", &error);
    if (!exec) {
        return {LaunchOutcome::Status::notStarted, error};
    }
    const auto arguments = parseDesktopExecLine(*exec, &error);
    if (!arguments) {
        return {LaunchOutcome::Status::notStarted, entry->string() + ": " + error};
    }
    if (!startDetached(*arguments, &error)) {
        return {LaunchOutcome::Status::notStarted, error};
    }
    // The defaults mean started, with an empty reason.
    return {};
}

} // namespace Cli
