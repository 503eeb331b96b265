// The desktop entry quillet_cli reads to start Quillet: its Exec value, then the argument list it gives.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "CLI/DesktopEntryFile.h"
#include "CLI/DesktopExecLine.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    const auto exec = Cli::desktopEntryValue(text, "Exec");
    if (!exec) {
        return 0;
    }
    std::string error;
    const auto arguments = Cli::parseDesktopExecLine(*exec, &error);
    if (!arguments) {
        Fuzz::check(!error.empty(), "a refused Exec line says why");
        return 0;
    }
    Fuzz::check(!arguments->empty() && !arguments->front().empty(), "a parsed Exec line names a program");
    return 0;
}
