#pragma once

#include <QDBusError>

#include "Platform/Accessibility/AXError.h"

namespace Platform {

// The AX result code of a failed call on the accessibility bus: an application that does not answer in
// time or is gone cannot complete; an object without the interface or property does not support it.
AXError axErrorFor(QDBusError::ErrorType error);

} // namespace Platform
