// Runs the benchmarks inside a temporary home, so nothing of the user's settings, tags or Shortcuts
// library is read or written. A benchmark whose set-up or check fails makes the program fail.
#include <iostream>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/BenchmarkSupport.h"
#include "bench/FailingRunReporter.h"

int main(int argc, char** argv) {
    const QTemporaryDir root;
    if (!root.isValid() || !BenchmarkSupport::pointHomeInto(root.path())) {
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
