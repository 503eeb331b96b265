#include "CommandLineWorkflowRunner.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QThreadPool>
#include <QVariantMap>

#include "Concurrency/Clock.h"
#include "Plinth/Diagnosing/Log.h"
#include "Plinth/ErrorTracking/ErrorTrackingManager.h"
#include "Plinth/StringExtensions/StringExtensions.h"
#include "WorkflowRunner/ShortcutsWorkflowError.h"
#include "WorkflowRunner/WorkflowInput.h"
#include "WorkflowRunner/WorkflowInputFile.h"

extern char** environ;

QUILLET_LOG_COMPONENT("ShortcutsWorkflow")

namespace {

// Enough of the tool's message to say what went wrong.
constexpr qsizetype loggedMessageLength = 1000;

// Log lines name the runner, also those written from its background work.
Log::Site runnerSite(unsigned line) {
    return {quilletLogComponent, __FILE__, "executeAsyncViaCLI", line};
}

// Runs end on their own threads, possibly while the application ends; once it has begun to, they report
// nothing. Never destroyed, so a run ending during the process's own clean-up still finds it.
struct ReportGate {
    std::shared_mutex mutex;
    bool closed = false;
};

ReportGate& reportGate() {
    static auto* gate = new ReportGate;
    return *gate;
}

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

Error startError(const QString& toolPath, const QString& reason) {
    return Error(QStringLiteral("ProcessError"), 0,
                 QStringLiteral("Unable to start %1: %2").arg(toolPath, reason));
}

// Error output fails a run that exited normally only when it is readable text with something in it.
bool errorOutputReportsFailure(const QByteArray& errorOutput) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(errorOutput);
    return !decoder.hasError() && isNotBlank(text);
}

QByteArray readAll(int descriptor) {
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0 || status.st_size <= 0) {
        return {};
    }
    QByteArray bytes(static_cast<qsizetype>(status.st_size), Qt::Uninitialized);
    qsizetype read = 0;
    while (read < bytes.size()) {
        const ssize_t count =
            ::pread(descriptor, bytes.data() + read, static_cast<size_t>(bytes.size() - read), read);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        read += count;
    }
    bytes.truncate(read);
    return bytes;
}

// The tool gets our standard input and output, the error file as its error output and, as descriptor 3,
// the input folder's lock; nothing else of ours. Signals start at their defaults and unblocked.
int spawnTool(pid_t* pid, const QString& toolPath, const QStringList& arguments, int errorOutput, int lock) {
    std::vector<QByteArray> encoded{QFile::encodeName(toolPath)};
    for (const QString& argument : arguments) {
        encoded.push_back(QFile::encodeName(argument));
    }
    std::vector<char*> argv;
    for (QByteArray& argument : encoded) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errorOutput, STDERR_FILENO);
    int firstClosed = STDERR_FILENO + 1;
    if (lock >= 0) {
        posix_spawn_file_actions_adddup2(&actions, lock, firstClosed++);
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, firstClosed);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signalSet;
    sigemptyset(&signalSet);
    posix_spawnattr_setsigmask(&attributes, &signalSet);
    sigfillset(&signalSet);
    posix_spawnattr_setsigdefault(&attributes, &signalSet);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const int result = ::posix_spawnp(pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

// The tool's wait status; none when its end cannot be observed.
std::optional<int> waitForExit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return std::nullopt;
        }
    }
    return status;
}

QString endingOf(const std::optional<int>& status) {
    if (!status) {
        return QStringLiteral("an unknown status");
    }
    if (WIFSIGNALED(*status)) {
        return QStringLiteral("signal %1").arg(WTERMSIG(*status));
    }
    return QStringLiteral("exit status %1").arg(WEXITSTATUS(*status));
}

struct ToolRun {
    QString toolPath;
    QStringList arguments;
    QString workflowName;
    std::optional<QString> input;
    std::optional<WorkflowInputFile> inputFile;
    std::shared_ptr<Concurrency::Clock> clock;
    pid_t pid = 0;
    int errorOutput = -1;

    struct Failure {
        Error error;
        QString description;
    };

    // Starts the tool on the caller's thread, so that a run that cannot start fails before anyone is
    // told it started.
    std::optional<Failure> start() {
        errorOutput = ::memfd_create("quillet-tool-errors", MFD_CLOEXEC);
        if (errorOutput < 0) {
            return cannotStart(systemReason(errno));
        }
        const int spawnResult =
            spawnTool(&pid, toolPath, arguments, errorOutput, inputFile ? inputFile->lockDescriptor() : -1);
        if (spawnResult != 0) {
            ::close(errorOutput);
            errorOutput = -1;
            return cannotStart(systemReason(spawnResult));
        }
        return std::nullopt;
    }

    // Waits for the started tool on its own thread, then reports how it ended.
    void operator()() {
        report(waitForTool());
        clock->endBackgroundWork([] {});
    }

    // Reports the failure, if any, and removes the input file, unless the application is ending.
    void report(const std::optional<Failure>& failure) {
        const std::shared_lock lock(reportGate().mutex);
        if (reportGate().closed) {
            return;
        }
        if (failure) {
            ErrorTrackingManager::capture(
                failure->error,
                {{QStringLiteral("args"), arguments},
                 {QStringLiteral("input"), input ? redactedWorkflowInput(*input) : QString()}});
            Log::error(runnerSite(__LINE__), failure->error, failure->description);
        }
        if (inputFile) {
            inputFile->remove();
        }
    }

    Failure cannotStart(const QString& reason) const {
        return Failure{startError(toolPath, reason),
                       QStringLiteral("Workflow \"%1\" could not start").arg(workflowName)};
    }

    std::optional<Failure> waitForTool() {
        const std::optional<int> status = waitForExit(pid);
        const QByteArray errorText = readAll(errorOutput);
        ::close(errorOutput);
        errorOutput = -1;
        const bool exitedNormally = status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
        if (exitedNormally && !errorOutputReportsFailure(errorText)) {
            return std::nullopt;
        }
        const Error error =
            toError(exitedNormally ? ShortcutsWorkflowError::stderr : ShortcutsWorkflowError::exitStatus);
        const QString message = QString::fromUtf8(errorText).trimmed();
        const QString description =
            message.isEmpty()
                ? QStringLiteral("Workflow \"%1\" failed with %2 and no message")
                      .arg(workflowName, endingOf(status))
                : QStringLiteral("Workflow \"%1\" failed with %2 and the message \"%3\"")
                      .arg(workflowName, endingOf(status), truncatedInMiddle(message, loggedMessageLength));
        return Failure{error, description};
    }
};

// $TMPDIR as given, so that a missing folder is an error rather than an empty path (which
// QDir::tempPath() would make of it).
QString userTemporaryFolder() {
    const QString folder = qEnvironmentVariable("TMPDIR");
    return folder.isEmpty() ? QStringLiteral("/tmp") : QDir::cleanPath(folder);
}

} // namespace

const QString CommandLineWorkflowRunner::defaultToolPath = QStringLiteral("/usr/bin/shortcuts");

CommandLineWorkflowRunner::CommandLineWorkflowRunner(QString toolPath, QString temporaryFolder)
    : m_toolPath(std::move(toolPath))
    , m_temporaryFolder(temporaryFolder.isEmpty() ? userTemporaryFolder() : std::move(temporaryFolder)) {}

std::optional<Error>
CommandLineWorkflowRunner::executeAsyncViaCLI(const WorkflowRecord& workflow,
                                              const std::optional<QString>& input) const {
    ToolRun run{m_toolPath,     {QStringLiteral("run"), workflow.workflowID},
                workflow.title, input,
                std::nullopt,   Concurrency::currentClock()};
    if (isWorkflowInputGiven(input)) {
        auto written = WorkflowInputFile::write(m_temporaryFolder, *input);
        if (const auto* failure = std::get_if<Error>(&written)) {
            Log::error(runnerSite(__LINE__), *failure, QStringLiteral("Failed to create temp file"));
            return *failure;
        }
        run.inputFile = std::get<WorkflowInputFile>(std::move(written));
        run.arguments << QStringLiteral("--input-path") << run.inputFile->path();
    }
    if (auto failure = run.start()) {
        run.report(failure);
        return failure->error;
    }
    // A thread of its own, never joined: nothing at termination waits for the tool.
    run.clock->beginBackgroundWork();
    const auto shared = std::make_shared<ToolRun>(std::move(run));
    try {
        std::thread([shared] { (*shared)(); }).detach();
    } catch (const std::system_error& failure) {
        // The tool runs on; with nobody to see it end, its input is left to a later start's sweep.
        ::close(shared->errorOutput);
        shared->inputFile.reset();
        Log::error(runnerSite(__LINE__),
                   QStringLiteral("Workflow \"%1\" started, but its end cannot be followed: %2")
                       .arg(shared->workflowName, QString::fromLocal8Bit(failure.what())));
        shared->clock->endBackgroundWork([] {});
    }
    return std::nullopt;
}

void CommandLineWorkflowRunner::removeInputsOfFinishedRuns() const {
    QThreadPool::globalInstance()->start([folder = m_temporaryFolder] {
        if (const int removed = WorkflowInputFile::removeFinished(folder); removed > 0) {
            Log::info(runnerSite(__LINE__),
                      QStringLiteral("Removed the input files of %1 finished runs").arg(removed));
        }
    });
}

void CommandLineWorkflowRunner::stopReportingRuns() {
    const std::unique_lock lock(reportGate().mutex);
    reportGate().closed = true;
}
