#include "HandOver.h"

#include <cstdio>

#include <QStringList>

#include "Platform/RuntimeFolder/PrivateRuntimeFolder.h"
#include "Platform/SingleInstance/SingleInstanceClient.h"

namespace HandOver {

void printLine(const QString& line) {
    std::fprintf(stderr, "quillet: %s\n", qUtf8Printable(line));
}

std::optional<int> toRunningInstance(const QString& folder, const LaunchOptions& options) {
    const auto request = options.urls.isEmpty() ? Platform::SingleInstanceRequest::reopen()
                                                : Platform::SingleInstanceRequest::openURLs(options.urls);
    switch (Platform::SingleInstanceClient::send(folder, request)) {
    case Platform::SingleInstanceClient::Result::Delivered:
        return 0;
    case Platform::SingleInstanceClient::Result::Refused:
        printLine(QStringLiteral("the running instance refused the request"));
        return 3;
    case Platform::SingleInstanceClient::Result::NoInstance:
    case Platform::SingleInstanceClient::Result::Failed:
        break;
    }
    return std::nullopt;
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
    if (options == nullptr || !Platform::PrivateRuntimeFolder::ensure(folderPath, &folderProblem)) {
        return std::nullopt;
    }
    return toRunningInstance(QString::fromStdString(folderPath.string()), *options);
}

} // namespace HandOver
