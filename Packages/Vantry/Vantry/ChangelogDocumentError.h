#pragma once

#include "Plinth/CustomProtocols/Error.h"

// Why release notes could not be made from a file's bytes.
enum class ChangelogDocumentError { invalidUTF8 = 1 };

Error makeError(ChangelogDocumentError error);
