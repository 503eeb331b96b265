#pragma once

#include <string>
#include <vector>

namespace Cli {

// Starts arguments[0] (looked up in PATH when it has no slash) with the given arguments and no shell,
// in a session of its own, with its standard streams on /dev/null and none of our other files, so it
// outlives us and never holds our caller's pipes open. It is not waited for. False and an error when
// the program cannot be started.
bool startDetached(const std::vector<std::string>& arguments, std::string* error);

} // namespace Cli
