/*
 * Starts a program with posix_spawnp, using attributes and file actions gathered in SpawnSettings.
 * startDetached() builds the argument array, has prepare() fill in the settings and spawns only if
 * that returned 0. Both steps yield an error number, which is turned into text in one place, and
 * the destructor of the settings releases the spawn structures on every return after they are
 * built.
 */
#include "DetachedProcess.h"

#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace Cli {

namespace {

class SpawnSettings {
public:
    SpawnSettings() {
        posix_spawnattr_init(&m_attributes);
        posix_spawn_file_actions_init(&m_fileActions);
    }
    ~SpawnSettings() {
        posix_spawn_file_actions_destroy(&m_fileActions);
        posix_spawnattr_destroy(&m_attributes);
    }
    // A copy would destroy the same spawn structures a second time.
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    // Returns 0 or the error number of the first step that failed; these functions return the
    // number and do not report through errno.
    int prepare() {
        sigset_t noSignals;
        sigset_t allSignals;
        sigemptyset(&noSignals);
        sigfillset(&allSignals);
        // The new session detaches it from our terminal; signal handling starts afresh.
        const short flags = POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (const int result = posix_spawnattr_setflags(&m_attributes, flags); result != 0) {
            return result;
        }
        // Without the empty mask and the default set below, signals that we block or ignore would
        // stay blocked or ignored in the new program.
        if (const int result = posix_spawnattr_setsigmask(&m_attributes, &noSignals); result != 0) {
            return result;
        }
        if (const int result = posix_spawnattr_setsigdefault(&m_attributes, &allSignals); result != 0) {
            return result;
        }
        // The child performs file actions in the order they are added: output must be open before
        // it is duplicated to the error stream, and closing everything from descriptor 3 up comes
        // last.
        if (const int result =
                posix_spawn_file_actions_addopen(&m_fileActions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
            result != 0) {
            return result;
        }
        if (const int result =
                posix_spawn_file_actions_addopen(&m_fileActions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            result != 0) {
            return result;
        }
        if (const int result = posix_spawn_file_actions_adddup2(&m_fileActions, STDOUT_FILENO, STDERR_FILENO);
            result != 0) {
            return result;
        }
        return posix_spawn_file_actions_addclosefrom_np(&m_fileActions, STDERR_FILENO + 1);
    }

    const posix_spawnattr_t* attributes() const { return &m_attributes; }
    const posix_spawn_file_actions_t* fileActions() const { return &m_fileActions; }

private:
    posix_spawnattr_t m_attributes;
    posix_spawn_file_actions_t m_fileActions;
};

} // namespace

bool startDetached(const std::vector<std::string>& arguments, std::string* error) {
    if (arguments.empty()) {
        *error = "there is no program to start";
        return false;
    }
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        // The pointers borrow from `arguments`, which outlives the call; the cast is needed
        // because the spawn interface takes char* without changing the text.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    SpawnSettings settings;
    int result = settings.prepare();
    if (result == 0) {
        pid_t pid = 0;
        result = posix_spawnp(&pid, argv.front(), settings.fileActions(), settings.attributes(), argv.data(),
                              environ);
    }
    if (result != 0) {
        *error = arguments.front() + ": " + std::strerror(result);
        return false;
    }
    return true;
}

} // namespace Cli
