#pragma once

#include "Platform/Workspace/URLOpener.h"

namespace Platform {

// Opens addresses through QDesktopServices, which hands them to the desktop's handler as an argument list
// (xdg-open or the portal); no shell ever sees the address. An address longer than one argument may be is
// refused before the handler is asked. Every failure is logged.
class DesktopURLOpener : public URLOpener {
public:
    std::optional<Error> tryOpen(const QUrl& url) override;
};

} // namespace Platform
