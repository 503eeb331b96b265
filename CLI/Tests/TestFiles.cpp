/*
 * Locates the current test's home folder and reads whole files as raw bytes.
 */
#include "TestFiles.h"

#include <fstream>
#include <iterator>

#include "TestSupport/TemporaryHome.h"

namespace TestFiles {

std::filesystem::path testFolder() {
    return TestSupport::currentHome().path().toStdString();
}

std::string fileContents(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

} // namespace TestFiles
