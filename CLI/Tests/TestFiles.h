#pragma once

#include <filesystem>
#include <string>

// Files of the current test's private home.
namespace TestFiles {

std::filesystem::path testFolder();
std::string fileContents(const std::filesystem::path& path);

} // namespace TestFiles
