/*
 * Builds the Error for a failed login item change from a fixed domain, the enum's number as the
 * code, and a localized sentence in which the system's reason replaces %1.
 */
#include "LoginItemsError.h"

#include "Plinth/Localization/Localized.h"

namespace Platform {

Error loginItemsError(LoginItemsError code, const QString& reason) {
    const QString domain = QStringLiteral("LoginItemsError");
    switch (code) {
    case LoginItemsError::registrationFailed:
        return Error(
            domain, static_cast<int>(code),
            localized("loginItems.error.registrationFailed", "Starting at login could not be turned on: %1",
                      "Error shown when the application fails to register itself to start at login; %1 "
                      "is the system's reason.")
                .arg(reason));
    case LoginItemsError::unregistrationFailed:
        return Error(domain, static_cast<int>(code),
                     localized("loginItems.error.unregistrationFailed",
                               "Starting at login could not be turned off: %1",
                               "Error shown when the application fails to stop starting at login; %1 is the "
                               "system's reason.")
                         .arg(reason));
    }
    // Reached only with a value outside the enum, such as one cast from an int; the bare reason is
    // then the description. Leaving out a default label lets the compiler warn about an enumerator
    // without a case.
    return Error(domain, static_cast<int>(code), reason);
}

} // namespace Platform
