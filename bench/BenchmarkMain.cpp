// Runs the benchmarks inside a temporary home, so nothing of the user's settings, tags or Shortcuts
// library is read or written. A benchmark whose set-up or check fails makes the program fail.
#include <cstdlib>
#include <iostream>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/FailingRunReporter.h"

namespace {

bool pointHomeInto(const QTemporaryDir& root) {
    const struct {
        const char* variable;
        const char* folder;
    } folders[] = {{"HOME", "home"},
                   {"XDG_CONFIG_HOME", "config"},
                   {"XDG_DATA_HOME", "data"},
                   {"XDG_STATE_HOME", "state"},
                   {"XDG_CACHE_HOME", "cache"},
                   {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto& entry : folders) {
        const QString path = root.filePath(QString::fromLatin1(entry.folder));
        if (!QDir().mkpath(path) ||
            !QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner)) {
            return false;
        }
        setenv(entry.variable, QFile::encodeName(path).constData(), 1);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const QTemporaryDir root;
    if (!root.isValid() || !pointHomeInto(root)) {
        std::cerr << "benchmark failed: no temporary home could be prepared\n";
        return 2;
    }
    const QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    FailingRunReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const std::string& failure : reporter.failures()) {
        std::cerr << "benchmark failed: " << failure << '\n';
    }
    return reporter.failures().empty() ? 0 : 1;
}
