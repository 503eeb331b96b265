/*
 * Keeps the application's open panel in one slot that shared() reads and setShared() replaces.
 */
#include "OpenPanel.h"

#include "Platform/Panels/FileDialogOpenPanel.h"
#include "Plinth/CustomProtocols/SharedInstance.h"

namespace Platform {

namespace {

// A static inside the function is built on first use, so callers don't depend on the
// initialization order of globals.
SharedInstance<OpenPanel, std::shared_ptr<OpenPanel>>& sharedSlot() {
    static SharedInstance<OpenPanel, std::shared_ptr<OpenPanel>> panel;
    return panel;
}

} // namespace

OpenPanel::~OpenPanel() = default;

OpenPanel& OpenPanel::shared() {
    return *sharedSlot().get([] { return std::make_shared<FileDialogOpenPanel>(); });
}

void OpenPanel::setShared(std::shared_ptr<OpenPanel> panel) {
    sharedSlot().set(std::move(panel));
}

} // namespace Platform
