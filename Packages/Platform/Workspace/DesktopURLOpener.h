#pragma once

#include "Platform/Workspace/URLOpener.h"

namespace Platform {

// Opens addresses through QDesktopServices, which hands them to the desktop's handler as an argument list
// (xdg-open or the portal); no shell ever sees the address.
class DesktopURLOpener : public URLOpener {
public:
    bool open(const QUrl& url) override;
};

} // namespace Platform
