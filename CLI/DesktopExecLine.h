#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Cli {

// Splits the Exec value of a desktop entry into a program and its arguments as a launcher does when
// it opens no files: double quotes group (with \" \` \$ \\ inside), field codes such as %U are dropped,
// %% is a percent sign, and an argument made only of field codes disappears. No shell is involved.
// Nothing and an error for an empty line, an unclosed quote or an unknown field code.
std::optional<std::vector<std::string>> parseDesktopExecLine(std::string_view exec, std::string* error);

} // namespace Cli
