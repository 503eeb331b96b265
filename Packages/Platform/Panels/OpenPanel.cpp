#include "OpenPanel.h"

#include "Platform/Panels/FileDialogOpenPanel.h"
#include "Plinth/CustomProtocols/SharedInstance.h"

namespace Platform {

namespace {

LockedSharedInstance<OpenPanel>& sharedSlot() {
    static LockedSharedInstance<OpenPanel> panel;
    return panel;
}

} // namespace

OpenPanel::~OpenPanel() = default;

OpenPanel& OpenPanel::shared() {
    // Package code and its tests run without the application's composition root: they get the live one.
    return *sharedSlot().get([] { return std::make_shared<FileDialogOpenPanel>(); });
}

bool OpenPanel::makeShared() {
    if (sharedSlot().get()) {
        return false;
    }
    sharedSlot().set(std::make_shared<FileDialogOpenPanel>());
    return true;
}

void OpenPanel::setShared(std::shared_ptr<OpenPanel> panel) {
    sharedSlot().set(std::move(panel));
}

} // namespace Platform
