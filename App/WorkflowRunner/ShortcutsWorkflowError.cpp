#include "ShortcutsWorkflowError.h"

Error toError(ShortcutsWorkflowError error) {
    const int code = static_cast<int>(error);
    // The platform's generic wording for an error value without a message of its own.
    return Error(
        QStringLiteral("ShortcutsWorkflowError"), code,
        QStringLiteral("The operation couldn’t be completed. (ShortcutsWorkflowError error %1.)").arg(code));
}
