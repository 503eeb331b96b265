/*
 * Keeps the unified log's header out of whatever includes the decoding template.
 */
#include "StringJSONDecoding.h"

#include "Platform/UnifiedLog/UnifiedLog.h"

void logJSONDecodingFailure(const Error& error) {
    Platform::UnifiedLog::write("StringExtensions", Platform::UnifiedLog::Level::Error, error.toString());
}
