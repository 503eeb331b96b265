/*
 * Addresses that are invalid or lack a scheme end in the log; the rest go to the shared opener.
 */
#include "Links.h"

#include "Platform/UnifiedLog/UnifiedLog.h"
#include "Platform/Workspace/URLOpener.h"

void Links::open(const QUrl& url) const {
    if (!url.isValid() || url.isRelative()) {
        Platform::UnifiedLog::write("Links", Platform::UnifiedLog::Level::Error,
                                    QStringLiteral("Unable to open URL ") + url.toString());
        return;
    }
    Platform::URLOpener::shared()->open(url);
}
