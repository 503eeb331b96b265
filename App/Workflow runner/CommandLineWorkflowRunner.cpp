/*
 * Runs a workflow by starting the command-line tool on a worker. executeAsyncViaCLI writes the
 * input file, if there is input, and packs all the run needs into a ToolRun; that blocks its
 * worker until the tool ends, reports a failure and removes the file.
 */
#include "CommandLineWorkflowRunner.h"

#include <QDir>
#include <QProcess>
#include <QStringDecoder>
#include <QVariantMap>

#include "ErrorTrackingManager.h"
#include "Log.h"
#include "ShortcutsWorkflowError.h"
#include "StringExtensions.h"
#include "Task.h"
#include "Worker.h"
#include "WorkflowInput.h"
#include "WorkflowInputFile.h"

QUILLET_LOG_COMPONENT("ShortcutsWorkflow")

namespace {

// Log lines name the runner, also those written from its background work.
Log::Site runnerSite(unsigned line) {
    return {quilletLogComponent, __FILE__, "executeAsyncViaCLI", line};
}

// Error output fails a run only when it is readable text with something in it.
bool errorOutputReportsFailure(const QByteArray& errorOutput) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The conversion to QString does the decoding, so it has to come before hasError is asked.
    const QString text = decoder(errorOutput);
    return !decoder.hasError() && isNotBlank(text);
}

std::optional<Error> runTool(const QString& toolPath, const QStringList& arguments) {
    QProcess process;
    // Standard output goes straight to this process's own; only error output is captured.
    process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    // waitForReadyRead watches the current read channel, so without this it would wait for
    // standard output.
    process.setReadChannel(QProcess::StandardError);
    process.start(toolPath, arguments);
    if (!process.waitForStarted(-1)) {
        return Error(QStringLiteral("ProcessError"), static_cast<int>(process.error()),
                     QStringLiteral("Unable to start %1: %2").arg(toolPath, process.errorString()));
    }
    // Reading while the tool runs keeps a full pipe from blocking it.
    QByteArray errorOutput;
    // Ends when no more error output can come; -1 sets no time limit, so a long workflow may take
    // as long as it needs.
    while (process.waitForReadyRead(-1)) {
        errorOutput += process.readAllStandardError();
    }
    process.waitForFinished(-1);
    errorOutput += process.readAllStandardError();
    // The exit status is not consulted.
    if (errorOutputReportsFailure(errorOutput)) {
        return toError(ShortcutsWorkflowError::stderr);
    }
    return std::nullopt;
}

struct ToolRun {
    QString toolPath;
    QStringList arguments;
    std::optional<QString> input;
    std::optional<WorkflowInputFile> inputFile;

    void operator()() const {
        if (const auto failure = runTool(toolPath, arguments)) {
            // The arguments are reported as they are, the input only as its length.
            ErrorTrackingManager::capture(
                *failure, {{QStringLiteral("args"), arguments},
                           {QStringLiteral("input"), input ? redactedWorkflowInput(*input) : QString()}});
            Log::error(runnerSite(__LINE__), *failure);
        }
        // Reached after a failed run too, so the file does not stay behind.
        if (inputFile) {
            inputFile->remove();
        }
    }
};

} // namespace

const QString CommandLineWorkflowRunner::defaultToolPath = QStringLiteral("/usr/bin/shortcuts");

CommandLineWorkflowRunner::CommandLineWorkflowRunner(QString toolPath, QString temporaryFolder)
    : m_toolPath(std::move(toolPath))
    , m_temporaryFolder(temporaryFolder.isEmpty() ? QDir::tempPath() : std::move(temporaryFolder)) {}

void CommandLineWorkflowRunner::executeAsyncViaCLI(const QString& workflowID,
                                                   const std::optional<QString>& input) const {
    ToolRun run{m_toolPath, {QStringLiteral("run"), workflowID}, input, std::nullopt};
    if (isWorkflowInputGiven(input)) {
        auto written = WorkflowInputFile::write(m_temporaryFolder, *input);
        if (const auto* failure = std::get_if<Error>(&written)) {
            Log::error(runnerSite(__LINE__), *failure, QStringLiteral("Failed to create temp file"));
            // The workflow is not started without the input it was meant to get.
            return;
        }
        run.inputFile = std::get<WorkflowInputFile>(std::move(written));
        run.arguments << QStringLiteral("--input-path") << run.inputFile->path();
    }
    // The run holds its own copies, so the work does not need this runner to live on.
    Concurrency::startTask(
        [run = std::move(run)]() -> Concurrency::Task<void> { co_await Concurrency::runOnWorker(run); });
}
