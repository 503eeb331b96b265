/*
 * Turns a failure message and its source location into a GoogleTest failure, with the line number
 * cast to int.
 */
#include "TestFailure.h"

#include <gtest/gtest.h>

namespace Reducer {

void failInGoogleTest(const std::string& message, std::source_location location) {
    ADD_FAILURE_AT(location.file_name(), static_cast<int>(location.line())) << message;
}

} // namespace Reducer
