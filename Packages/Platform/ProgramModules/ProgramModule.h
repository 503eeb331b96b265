#pragma once

#include <filesystem>
#include <string>

namespace Platform {

// A shared library that ships with the program and is loaded only when it is needed, so a process that
// never needs it never maps it, nor the libraries it links. Plain C++ on purpose: the quillet program loads
// its application through this with no more than Qt Core mapped.
//
// A module is found only from an absolute folder, in practice the program's own: never from the current
// directory, nor from a search path that the caller's environment sets. It stays loaded until the process
// ends, even when closed, as objects it made may outlive whoever loaded it.
class ProgramModule {
public:
    // The folder of the running program's file, symbolic links resolved; empty when the system does not
    // say.
    static std::filesystem::path programFolder();

    // Loads the library at `relativePath` under `folder`. A relative folder, or an absolute `relativePath`,
    // is refused.
    static ProgramModule load(const std::filesystem::path& folder, const std::filesystem::path& relativePath);

    // Loads the library at `relativePath` under programFolder().
    static ProgramModule loadBesideProgram(const std::filesystem::path& relativePath);

    bool isLoaded() const { return m_handle != nullptr; }

    // Why loading, or the last look-up, failed.
    const std::string& problem() const { return m_problem; }

    // The function the module exports as `name` (declared extern "C" there); null, with problem() saying
    // why, when the module has none or is not loaded.
    template <typename Signature>
    Signature* function(const char* name) {
        return reinterpret_cast<Signature*>(symbol(name));
    }

private:
    explicit ProgramModule(std::string problem);
    explicit ProgramModule(void* handle);

    void* symbol(const char* name);

    void* m_handle = nullptr;
    std::string m_problem;
};

} // namespace Platform
