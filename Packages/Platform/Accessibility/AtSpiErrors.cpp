/*
 * Sorts D-Bus error types into AX result codes by what the caller can conclude: no answer came,
 * the object is gone, it lacks the member, or the request itself was malformed.
 */
#include "AtSpiErrors.h"

namespace Platform {

AXError axErrorFor(QDBusError::ErrorType error) {
    switch (error) {
    case QDBusError::NoError:
        return AXError::success;
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
    case QDBusError::Disconnected:
    case QDBusError::NoServer:
    case QDBusError::NoNetwork:
    case QDBusError::ServiceUnknown:
    case QDBusError::NoMemory:
    case QDBusError::LimitsExceeded:
        return AXError::cannotComplete;
    case QDBusError::UnknownObject:
        return AXError::invalidUIElement;
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownProperty:
    case QDBusError::PropertyReadOnly:
        return AXError::attributeUnsupported;
    case QDBusError::InvalidArgs:
    case QDBusError::InvalidSignature:
    case QDBusError::InvalidInterface:
    case QDBusError::InvalidMember:
    case QDBusError::InvalidObjectPath:
    case QDBusError::InvalidService:
        return AXError::illegalArgument;
    // Error types not listed above, AccessDenied and Other among them, still end as an error, so a
    // failed call is not mistaken for success.
    default:
        return AXError::failure;
    }
}

} // namespace Platform
