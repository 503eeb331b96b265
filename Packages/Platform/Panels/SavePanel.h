#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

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

// Shows save panels. begin() returns at once; the completion runs later on the main thread, once, with
// the chosen file's absolute path, or nothing when the user did not confirm.
class SavePanel {
public:
    using Completion = std::function<void(const std::optional<QString>& path)>;

    virtual ~SavePanel();
    virtual void begin(const SavePanelRequest& request, Completion completion) = 0;
};

} // namespace Platform
