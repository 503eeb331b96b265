#include "LoginItemsError.h"

namespace Platform {

Error loginItemsError(LoginItemsError code, const QString& reason) {
    const QString domain = QStringLiteral("LoginItemsError");
    switch (code) {
    case LoginItemsError::registrationFailed:
        return Error(domain, static_cast<int>(code),
                     QStringLiteral("The application could not be set to start at login: %1").arg(reason));
    case LoginItemsError::unregistrationFailed:
        return Error(
            domain, static_cast<int>(code),
            QStringLiteral("The application could not be kept from starting at login: %1").arg(reason));
    }
    return Error(domain, static_cast<int>(code), reason);
}

} // namespace Platform
