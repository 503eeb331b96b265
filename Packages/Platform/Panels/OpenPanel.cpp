#include "OpenPanel.h"

#include "FileDialogOpenPanel.h"

namespace Platform {

namespace {

std::shared_ptr<OpenPanel>& sharedSlot() {
    static std::shared_ptr<OpenPanel> panel;
    return panel;
}

} // namespace

OpenPanel::~OpenPanel() = default;

OpenPanel& OpenPanel::shared() {
    auto& panel = sharedSlot();
    if (!panel) {
        panel = std::make_shared<FileDialogOpenPanel>();
    }
    return *panel;
}

void OpenPanel::setShared(std::shared_ptr<OpenPanel> panel) {
    sharedSlot() = std::move(panel);
}

} // namespace Platform
