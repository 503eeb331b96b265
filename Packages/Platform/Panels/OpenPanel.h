#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>

#include "Platform/Panels/PanelResponse.h"

namespace Platform {

// What an open panel offers the user.
struct OpenPanelRequest {
    QString startingFolder;
    // The name of an item in the starting folder to show selected; empty selects nothing.
    QString selectedItem;
    bool canChooseDirectories = false;
    bool canChooseFiles = true;
    QString message;
    // The confirmation button's text; empty keeps the dialog's own.
    QString prompt;
};

struct OpenPanelResult {
    PanelResponse response = PanelResponse::Cancel;
    // The chosen item's absolute path.
    std::optional<QString> path;
};

// Shows open panels. begin() returns at once; the completion runs later on the main thread, once.
class OpenPanel {
public:
    using Completion = std::function<void(const OpenPanelResult&)>;

    virtual ~OpenPanel();
    virtual void begin(const OpenPanelRequest& request, Completion completion) = 0;

    // The panel the application uses: the file dialog unless another one was installed.
    static OpenPanel& shared();
    // Installs a panel (tests install a scripted one); none restores the file dialog.
    static void setShared(std::shared_ptr<OpenPanel> panel);
};

} // namespace Platform
