/*
 * Builds a short AppleScript that starts a workflow and executes it on a worker.
 * executeAsyncViaApplescript() prepares everything on the calling thread and packs it into a
 * ScriptRun, which the worker then calls. Failures end there, in the log and in error tracking,
 * and the caller hears nothing of them. The script is built in two forms, one to execute and one
 * to report, so that the input stays out of reports.
 */
#include "AppleScriptWorkflowRunner.h"

#include <QStringList>
#include <QVariantMap>

#include "Concurrency/Task.h"
#include "Concurrency/Worker.h"
#include "Plinth/Diagnosing/Log.h"
#include "Plinth/ErrorTracking/ErrorTrackingManager.h"
#include "Plinth/StringExtensions/StringEscaping.h"
#include "WorkflowRunner/ShortcutsWorkflowError.h"
#include "WorkflowRunner/WorkflowInput.h"

QUILLET_LOG_COMPONENT("ShortcutsWorkflow")

namespace {

// Log lines name the runner, also those written from its background work.
Log::Site runnerSite(unsigned line) {
    // Inside ScriptRun, __func__ would read "operator()", so the method's name is spelled out.
    return {quilletLogComponent, __FILE__, "executeAsyncViaApplescript", line};
}

// Values placed in the script must pass through here: a bare quotation mark in one would end the
// literal early and change the command.
QString literal(const QString& value) {
    return QLatin1Char('"') + escapedForAppleScript(value) + QLatin1Char('"');
}

// A dictionary as the platform describes one: "{key = value; …}", text values quoted.
QString describe(const QVariant& value) {
    // Nested maps are described recursively, and keys come out in QVariantMap's sorted order: b =
    // 1 and a = "x" give {a = "x"; b = 1;}. A type that QVariant cannot turn into text comes out
    // empty.
    switch (value.typeId()) {
    case QMetaType::QString:
        return literal(value.toString());
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QStringList entries;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            entries << it.key() + QStringLiteral(" = ") + describe(it.value()) + QLatin1Char(';');
        }
        return QStringLiteral("{") + entries.join(QLatin1Char(' ')) + QStringLiteral("}");
    }
    default:
        return value.toString();
    }
}

// Error messages may quote the command; the caller's input must not travel with them.
QVariantMap withoutInput(QVariantMap errorInfo, const std::optional<QString>& input) {
    if (!input || input->isEmpty()) {
        return errorInfo;
    }
    for (auto it = errorInfo.begin(); it != errorInfo.end(); ++it) {
        if (it.value().typeId() == QMetaType::QString) {
            it.value() = withoutWorkflowInput(it.value().toString(), *input);
        }
    }
    return errorInfo;
}

// Holds its own share of the Apple Events object and its own copies of the texts, so it does not
// depend on the runner still existing when the worker gets to it. Only script contains the real
// input; reportedScript is the form for error tracking.
struct ScriptRun {
    std::shared_ptr<Platform::AppleEvents> appleEvents;
    QString script;
    QString reportedScript;
    std::optional<QString> input;

    void operator()() const {
        const auto outcome = appleEvents->executeAppleScript(script);
        const Error failure = toError(ShortcutsWorkflowError::applescriptError);
        switch (outcome.kind) {
        case Platform::AppleScriptOutcome::Kind::Completed:
            return;
        case Platform::AppleScriptOutcome::Kind::NotCreated: {
            const QString reason = QStringLiteral("Unable to create the AppleScript");
            ErrorTrackingManager::capture(
                failure, {{QStringLiteral("script"), reportedScript}, {QStringLiteral("error"), reason}});
            Log::error(runnerSite(__LINE__), reason);
            return;
        }
        case Platform::AppleScriptOutcome::Kind::Failed: {
            // The input is taken out once, before both uses, so neither the report nor the log
            // line carries the original text.
            const QVariantMap errorInfo = withoutInput(outcome.errorInfo, input);
            ErrorTrackingManager::capture(
                failure, {{QStringLiteral("script"), reportedScript}, {QStringLiteral("error"), errorInfo}});
            Log::error(runnerSite(__LINE__), describe(QVariant(errorInfo)));
            return;
        }
        }
    }
};

} // namespace

AppleScriptWorkflowRunner::AppleScriptWorkflowRunner(std::shared_ptr<Platform::AppleEvents> appleEvents)
    : m_appleEvents(std::move(appleEvents)) {}

// For the ID A1 and the input abc the command is: run shortcut id "A1" with input "abc". A missing
// or blank input leaves out the "with input" part altogether.
QString AppleScriptWorkflowRunner::script(const QString& workflowID, const std::optional<QString>& input) {
    QString command = QStringLiteral("run shortcut id ") + literal(workflowID);
    if (isWorkflowInputGiven(input)) {
        command += QStringLiteral(" with input ") + literal(*input);
    }
    // Under "ignoring application responses" AppleScript sends the command and goes on without a
    // reply, so an error the target would answer with does not show up in the outcome.
    return QStringList{
        QStringLiteral("  tell application \"Shortcuts Events\""),
        QStringLiteral("    ignoring application responses"),
        QStringLiteral("        ") + command,
        QStringLiteral("    end ignoring"),
        QStringLiteral("  end tell"),
    }
        .join(QLatin1Char('\n'));
}

void AppleScriptWorkflowRunner::executeAsyncViaApplescript(const QString& workflowID,
                                                           const std::optional<QString>& input) const {
    const bool inputGiven = isWorkflowInputGiven(input);
    // The second script differs only in its input: abc becomes "<redacted: 3 characters>". A blank
    // input is stored as none, matching the script, which leaves it out too.
    ScriptRun run{
        m_appleEvents, script(workflowID, input),
        script(workflowID, inputGiven ? std::optional(redactedWorkflowInput(*input)) : std::nullopt),
        inputGiven ? input : std::nullopt};
    Concurrency::startTask(
        [run = std::move(run)]() -> Concurrency::Task<void> { co_await Concurrency::runOnWorker(run); });
}
