/*
 * Passes a start's request to an instance that already runs, and turns the outcome into an exit
 * status or into leave to go on starting. Both beforeStarting and listenOrHandOver send through
 * toRunningInstance: the first once, from the raw arguments, the second in a loop that alternates
 * with attempts to listen. An empty optional means that this process should continue; any value
 * means that it should exit with that status.
 */
#include "HandOver.h"

#include <algorithm>
#include <cstdio>

#include <QDeadlineTimer>
#include <QStringList>

#include "Platform/RuntimeFolder/PrivateRuntimeFolder.h"
#include "Platform/SingleInstance/SingleInstanceClient.h"

namespace HandOver {

void printLine(const QString& line) {
    std::fprintf(stderr, "quillet: %s\n", qUtf8Printable(line));
}

std::optional<int> toRunningInstance(const QString& folder, const LaunchOptions& options,
                                     std::chrono::milliseconds patience) {
    using Platform::SingleInstanceClient;
    const auto request = options.urls.isEmpty() ? Platform::SingleInstanceRequest::reopen()
                                                : Platform::SingleInstanceRequest::openURLs(options.urls);
    // The wait is at least 1 ms, so a caller whose patience has run down to 0 still makes a real
    // attempt.
    switch (SingleInstanceClient::send(
        folder, request, static_cast<int>(std::max<std::chrono::milliseconds::rep>(patience.count(), 1)))) {
    case SingleInstanceClient::Result::Delivered:
        return 0;
    case SingleInstanceClient::Result::Refused:
        printLine(QStringLiteral("the running instance refused the request"));
        return 3;
    case SingleInstanceClient::Result::NoInstance:
        return std::nullopt;
    case SingleInstanceClient::Result::Failed:
        // Not sent again, nor handled by a start of our own: it may have arrived, and the running instance
        // keeps the instance lock.
        printLine(QStringLiteral("the running instance did not answer"));
        return 4;
    }
    // Reached only by a value outside the enumerators, and treated like a failed answer.
    return 4;
}

std::optional<int> beforeStarting(int argc, char** argv) {
    QStringList arguments;
    for (int index = 1; index < argc; ++index) {
        arguments.append(QString::fromLocal8Bit(argv[index]));
    }
    const auto parsed = LaunchOptions::parse(arguments);
    const auto* options = std::get_if<LaunchOptions>(&parsed);
    std::string folderProblem;
    const auto folderPath = Platform::PrivateRuntimeFolder::location();
    // Bad arguments or an unusable folder end only this early attempt: nothing is printed, and the
    // normal start goes on to decide.
    if (options == nullptr || !Platform::PrivateRuntimeFolder::ensure(folderPath, &folderProblem)) {
        return std::nullopt;
    }
    return toRunningInstance(QString::fromStdString(folderPath.string()), *options);
}

std::optional<int>
listenOrHandOver(const QString& folder, const LaunchOptions& options,
                 const std::function<Platform::SingleInstanceServer::StartResult()>& listen,
                 std::chrono::milliseconds patience, const std::function<void()>& pause) {
    using StartResult = Platform::SingleInstanceServer::StartResult;
    // One deadline covers all the tries, so each hand-over gets only the time that is left.
    const QDeadlineTimer deadline(patience);
    for (;;) {
        switch (listen()) {
        case StartResult::Listening:
            return std::nullopt;
        case StartResult::Failed:
            printLine(QStringLiteral("cannot listen for other starts"));
            return 1;
        case StartResult::AnotherInstanceRunning:
            break;
        }
        const auto remaining = std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0));
        if (const auto status = toRunningInstance(folder, options, remaining)) {
            return status;
        }
        // Tested after the hand-over, so even a patience of 0 gives one call to listen and one
        // send before status 4.
        if (deadline.hasExpired()) {
            printLine(QStringLiteral("the running instance did not answer"));
            return 4;
        }
        // The next round calls listen again first, so if the holder has ended meanwhile, this
        // start can take its place instead of waiting for an answer.
        pause();
    }
}

} // namespace HandOver
