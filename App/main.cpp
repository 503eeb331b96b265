// The quillet program. A start while Quillet runs only hands its request to the running instance, so this
// program links no more than that needs (Qt Core, plain sockets); the application, with the GUI and its
// libraries, is loaded from its own library only when no instance took the request.
#include <filesystem>
#include <system_error>

#include <dlfcn.h>

#include <QString>

#include "ApplicationMain.h"
#include "Shell/HandOver.h"

namespace {

// The application's library, found from this program's own place as the build tree and an installation
// lay them out alike.
std::filesystem::path applicationLibrary() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return program.parent_path() / QUILLET_APPLICATION_LIBRARY;
}

int runApplication(int argc, char** argv) {
    const auto library = applicationLibrary();
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        HandOver::printLine(QStringLiteral("cannot load the application: ") +
                            QString::fromLocal8Bit(::dlerror()));
        return 1;
    }
    using Entry = int (*)(int, char**);
    const auto entry = reinterpret_cast<Entry>(::dlsym(handle, quilletApplicationMainSymbol));
    if (entry == nullptr) {
        HandOver::printLine(QStringLiteral("the application library has no entry point: ") +
                            QString::fromLocal8Bit(library.c_str()));
        return 1;
    }
    // Never unloaded: its objects may outlive the entry until the process ends.
    return entry(argc, argv);
}

} // namespace

int main(int argc, char** argv) {
    if (const auto status = HandOver::beforeStarting(argc, argv)) {
        return *status;
    }
    return runApplication(argc, argv);
}
