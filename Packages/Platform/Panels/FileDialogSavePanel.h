#pragma once

#include "Platform/Panels/SavePanel.h"

namespace Platform {

// The save panel as a Qt file dialog, modal to the whole application and raised to the front. The message
// is shown as a line of text under the file list.
class FileDialogSavePanel : public SavePanel {
public:
    void begin(const SavePanelRequest& request, Completion completion) override;
};

} // namespace Platform
