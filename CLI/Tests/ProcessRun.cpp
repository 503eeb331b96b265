/*
 * Runs a program to its end and returns its output, error output and exit status. Pipes are read
 * by collect while the child runs, because a child facing a full pipe would block. A memory file
 * is read only after the child has ended. The guard time bounds the collecting; when it runs out,
 * the child is killed before it is waited for.
 */
#include "ProcessRun.h"

#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Far above anything the runs need; it only keeps a broken run from hanging the test.
constexpr auto guardTime = std::chrono::seconds(20);

// A descriptor that collect reads and closes, with the string that receives its bytes. The string
// is borrowed and must outlive the call.
struct Stream {
    int file;
    std::string* text;
};

// Reads every stream until it closes; false when the guard time ran out first. Large reads keep a 64 MiB
// export from costing tens of thousands of wake-ups on a loaded machine.
bool collect(std::vector<Stream> streams) {
    // One deadline covers the whole run, so a child that keeps writing a little cannot extend it.
    const auto deadline = std::chrono::steady_clock::now() + guardTime;
    std::vector<char> buffer(std::size_t{1} << 20);
    bool complete = true;
    while (!streams.empty()) {
        std::vector<pollfd> watched;
        for (const Stream& stream : streams) {
            watched.push_back({stream.file, POLLIN, 0});
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Both a timeout (0) and a failed poll (-1) end the collecting as incomplete.
        if (left.count() <= 0 || poll(watched.data(), watched.size(), static_cast<int>(left.count())) <= 0) {
            complete = false;
            break;
        }
        // Going backwards keeps watched[i] and streams[i] in step: erasing an entry shifts only
        // those already handled.
        for (std::size_t i = streams.size(); i-- > 0;) {
            // Any event counts, not just POLLIN. A closed pipe without data may report only a
            // hang-up, and the read below then returns 0 and retires the stream.
            if (watched[i].revents == 0) {
                continue;
            }
            const ssize_t count = read(streams[i].file, buffer.data(), buffer.size());
            if (count > 0) {
                streams[i].text->append(buffer.data(), static_cast<std::size_t>(count));
            } else {
                close(streams[i].file);
                streams.erase(streams.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    // Streams are left here only when the loop broke off early.
    for (const Stream& stream : streams) {
        close(stream.file);
    }
    return complete;
}

// Everything written to a file, read from its start.
void readWhole(int file, std::string* text) {
    struct stat status {};
    if (fstat(file, &status) != 0) {
        return;
    }
    text->resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < text->size()) {
        // The child's standard output shares its file position with this descriptor and has moved
        // it, so a plain read would start where the child stopped writing.
        const ssize_t count = pread(file, text->data() + done, text->size() - done, static_cast<off_t>(done));
        if (count <= 0) {
            break;
        }
        done += static_cast<std::size_t>(count);
    }
    // Cuts off the unread rest if a read failed or ended early.
    text->resize(done);
}

} // namespace

ProcessRun runProcess(const std::vector<std::string>& arguments, OutputTarget outputTarget) {
    int outputPipe[2] = {-1, -1};
    int errorPipe[2] = {-1, -1};
    if ((outputTarget == OutputTarget::pipe && pipe2(outputPipe, O_CLOEXEC) != 0) ||
        pipe2(errorPipe, O_CLOEXEC) != 0) {
        return {};
    }
    // A wider pipe lets the child write in large pieces; the default size is kept where this is refused.
    if (outputPipe[0] >= 0) {
        fcntl(outputPipe[0], F_SETPIPE_SZ, 1 << 20);
    }
    const int memoryFile =
        outputTarget == OutputTarget::memoryFile ? memfd_create("output", MFD_CLOEXEC) : -1;
    if (outputTarget == OutputTarget::memoryFile && memoryFile < 0) {
        return {};
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in the order they are added. The originals are close-on-exec,
    // but dup2 makes copies without that flag, so the child keeps just its standard streams from
    // them.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    switch (outputTarget) {
    case OutputTarget::pipe:
        posix_spawn_file_actions_adddup2(&actions, outputPipe[1], STDOUT_FILENO);
        break;
    case OutputTarget::memoryFile:
        posix_spawn_file_actions_adddup2(&actions, memoryFile, STDOUT_FILENO);
        break;
    case OutputTarget::closed:
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
        break;
    case OutputTarget::full:
        // Every write to /dev/full fails with "no space left on device", which lets a test see how
        // the program treats failing output.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
        break;
    }
    posix_spawn_file_actions_adddup2(&actions, errorPipe[1], STDERR_FILENO);

    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        // posix_spawn wants non-const pointers. They point into the caller's strings, which stay
        // alive during the call.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The first argument is used as a path; unlike posix_spawnp, this call does not search PATH.
    const int started = posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write ends must be closed before collecting. While one is open its pipe never
    // reports the end, and collect would run into the guard time.
    for (const int writeEnd : {outputPipe[1], errorPipe[1]}) {
        if (writeEnd >= 0) {
            close(writeEnd);
        }
    }

    ProcessRun run;
    std::vector<Stream> streams{{errorPipe[0], &run.errorOutput}};
    if (outputPipe[0] >= 0) {
        streams.push_back({outputPipe[0], &run.output});
    }
    // No child exists and the write ends are closed, so collect meets the end at once and serves
    // to close the read ends. There is nothing to wait for.
    if (started != 0) {
        collect(std::move(streams));
        if (memoryFile >= 0) {
            close(memoryFile);
        }
        return run;
    }
    run.finished = collect(std::move(streams));
    // Without the kill, waitpid could block for as long as the broken child runs.
    if (!run.finished) {
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal is reported as shells do it: SIGKILL, number 9, gives 137.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (memoryFile >= 0) {
        readWhole(memoryFile, &run.output);
        close(memoryFile);
    }
    return run;
}
