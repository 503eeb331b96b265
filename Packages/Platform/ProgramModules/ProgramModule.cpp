#include "ProgramModule.h"

#include <system_error>
#include <utility>

#include <dlfcn.h>

namespace Platform {

namespace {

std::string loaderError() {
    const char* error = ::dlerror();
    return error != nullptr ? std::string(error) : std::string("unknown error");
}

} // namespace

ProgramModule::ProgramModule(std::string problem)
    : m_problem(std::move(problem)) {}

ProgramModule::ProgramModule(void* handle)
    : m_handle(handle) {}

std::filesystem::path ProgramModule::programFolder() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

ProgramModule ProgramModule::load(const std::filesystem::path& folder,
                                  const std::filesystem::path& relativePath) {
    // dlopen() takes a name without a slash from its search path and a relative path from the current
    // directory: only an absolute path names the file we ship.
    if (!folder.is_absolute()) {
        return ProgramModule("cannot load " + relativePath.string() + ": the folder \"" + folder.string() +
                             "\" is not absolute");
    }
    if (relativePath.empty() || relativePath.is_absolute()) {
        return ProgramModule("cannot load \"" + relativePath.string() + "\": not a path within " +
                             folder.string());
    }
    const auto path = (folder / relativePath).lexically_normal();
    // Every symbol is bound now, so a module that cannot run fails here with the loader's reason rather
    // than later in the middle of a call. Nothing unloads it, not even a dlclose() elsewhere: its threads,
    // thread-local blocks and objects may outlive whoever loaded it, up to the leak check at exit.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        return ProgramModule(loaderError());
    }
    return ProgramModule(handle);
}

ProgramModule ProgramModule::loadBesideProgram(const std::filesystem::path& relativePath) {
    const auto folder = programFolder();
    if (folder.empty()) {
        return ProgramModule("cannot load " + relativePath.string() +
                             ": the program's own folder is unknown");
    }
    return load(folder, relativePath);
}

void* ProgramModule::symbol(const char* name) {
    if (m_handle == nullptr) {
        return nullptr;
    }
    ::dlerror();
    void* address = ::dlsym(m_handle, name);
    if (address == nullptr) {
        m_problem = loaderError();
    }
    return address;
}

} // namespace Platform
