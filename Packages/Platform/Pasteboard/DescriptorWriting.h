#pragma once

#include <string_view>

namespace Platform {

// Writes all of `text` to the descriptor, retrying short and interrupted writes; false on any other failure.
bool writeAll(int descriptor, std::string_view text);

} // namespace Platform
