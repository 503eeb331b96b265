#pragma once

#include "Platform/Pasteboard/Gui/GeneralPasteboard.h"

namespace Platform {

// The desktop's clipboard (QClipboard). Main thread, with a QGuiApplication.
class LiveGeneralPasteboard final : public GeneralPasteboard {
public:
    void clearContents() override;
    void setString(const QString& text) override;
    std::optional<QString> string() const override;
};

} // namespace Platform
