#pragma once

#include "Platform/Panels/OpenPanel.h"

namespace Platform {

// The open panel as a Qt file dialog, shown window-modal and raised to the front, titled with the
// application's name. The message is shown as a line of text under the file list.
class FileDialogOpenPanel : public OpenPanel {
public:
    void begin(const OpenPanelRequest& request, Completion completion) override;
};

} // namespace Platform
