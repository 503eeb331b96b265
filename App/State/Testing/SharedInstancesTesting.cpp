#include "SharedInstancesTesting.h"

#include <memory>

#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "Shell/SharedObjects.h"

namespace {

std::unique_ptr<SharedObjects>& testGraph() {
    static std::unique_ptr<SharedObjects> graph;
    return graph;
}

} // namespace

void makeSharedInstancesForTesting() {
    if (!testGraph()) {
        testGraph() = std::make_unique<SharedObjects>();
    }
}

void resetSharedInstancesForTesting() {
    testGraph().reset();
}

void readStoredGrantForTesting() {
    makeSharedInstancesForTesting();
    ShortcutsFolderAccess::shared().restoreStoredBookmark();
}
