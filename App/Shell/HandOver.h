#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include <QString>

#include "Platform/SingleInstance/SingleInstanceServer.h"
#include "Shell/LaunchOptions.h"

// A start while Quillet runs only hands its request (its URLs, or a reopen) to the running instance.
namespace HandOver {

// Writes "quillet: <line>" to standard error.
void printLine(const QString& line);

// How long a start waits for the running instance to answer, which may still be starting up (its answers
// come once its event loop runs), and how long it pauses between two tries to reach an instance lock's
// holder that does not listen yet.
inline constexpr std::chrono::milliseconds answerPatience{20000};
inline constexpr std::chrono::milliseconds pauseBetweenTries{10};

// Hands the start's request to the instance listening in the runtime folder, waiting at most `patience`
// for its answer: the exit status when it was delivered, refused or not answered; nothing when no instance
// listens.
std::optional<int> toRunningInstance(const QString& folder, const LaunchOptions& options,
                                     std::chrono::milliseconds patience = answerPatience);

// The same before any Qt application object exists, from the raw arguments: nothing when no instance
// listens, or the arguments need Qt's own options taken out first: then the application decides, under the
// instance lock, as a first start does.
std::optional<int> beforeStarting(int argc, char** argv);

// Settles a race between two first starts, both of which found no instance listening: `listen` takes the
// instance lock and listens, or finds the lock taken by the other start. The request is then handed to the
// holder; a holder that is not listening yet, or just ending, is tried again after each `pause` until
// `patience` has passed. Nothing when this start listens now; else its exit status.
std::optional<int> listenOrHandOver(
    const QString& folder, const LaunchOptions& options,
    const std::function<Platform::SingleInstanceServer::StartResult()>& listen,
    std::chrono::milliseconds patience = answerPatience,
    const std::function<void()>& pause = [] { std::this_thread::sleep_for(pauseBetweenTries); });

} // namespace HandOver
