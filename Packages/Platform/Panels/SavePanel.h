#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

#include "Platform/Panels/PanelResponse.h"

namespace Platform {

// What a save panel asks the user.
struct SavePanelRequest {
    QString title;
    QString message;
    QString startingFolder;
    QString proposedName;
    // Qt name filters such as "HTML (*.html *.htm)"; empty allows any name.
    QStringList nameFilters;
    // Added to a chosen name without an extension, as in "html".
    QString defaultSuffix;
};

struct SavePanelResult {
    PanelResponse response = PanelResponse::Cancel;
    // The chosen file's absolute path.
    std::optional<QString> path;
};

// Shows save panels. begin() returns at once; the completion runs later on the main thread, once.
class SavePanel {
public:
    using Completion = std::function<void(const SavePanelResult&)>;

    virtual ~SavePanel();
    virtual void begin(const SavePanelRequest& request, Completion completion) = 0;
};

} // namespace Platform
