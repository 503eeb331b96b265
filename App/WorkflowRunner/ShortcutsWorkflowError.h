#pragma once

#include "Plinth/CustomProtocols/Error.h"

// Why a workflow run failed. The cases carry no text of their own: the tool's error output only decides
// failure and is not kept.
enum class ShortcutsWorkflowError {
    applescriptError, // running the AppleScript returned error information
    stderr,           // the command-line tool wrote non-blank text to its error output
    exitStatus,       // the command-line tool did not exit with status 0
};

Error toError(ShortcutsWorkflowError error);
