#include "FileEventsError.h"

namespace Platform {

Error fileEventsError(FileEventsError code, const QString& folder, const QString& reason) {
    const QString domain = QStringLiteral("FileEventsError");
    switch (code) {
    case FileEventsError::creationFailed:
        return Error(domain, static_cast<int>(code),
                     QStringLiteral("No file-event monitor could be created for %1: %2").arg(folder, reason));
    case FileEventsError::startFailed:
        return Error(domain, static_cast<int>(code),
                     QStringLiteral("The folder %1 could not be watched: %2").arg(folder, reason));
    }
    return Error(domain, static_cast<int>(code), reason);
}

} // namespace Platform
