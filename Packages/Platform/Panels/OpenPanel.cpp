#include "OpenPanel.h"

#include "Platform/Panels/FileDialogOpenPanel.h"
#include "Plinth/CustomProtocols/SharedInstance.h"

namespace Platform {

namespace {

SharedInstance<OpenPanel, std::shared_ptr<OpenPanel>>& sharedSlot() {
    static SharedInstance<OpenPanel, std::shared_ptr<OpenPanel>> panel;
    return panel;
}

} // namespace

OpenPanel::~OpenPanel() = default;

OpenPanel& OpenPanel::shared() {
    return *sharedSlot().require("Platform::OpenPanel");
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
