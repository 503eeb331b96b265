#pragma once

#include "Plinth/CustomProtocols/Error.h"
#include "URLSchemeRouter/QueryItemDecodingError.h"

// The error a route answers with when the query does not decode into its input. Its description is
// part of the scheme's interface: callers receive it as "errorMessage".
Error urlSchemeRouterDecodingError(const QueryItemDecodingError& decodingError);
