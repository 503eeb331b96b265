#pragma once

#include <QString>

namespace Platform::ErrorReporting {

// The settings the application starts error reporting with.
struct Options {
    // The client writes its own progress to the log.
    bool debug = false;
    QString distribution;
    // Where reports go; empty keeps every report on this machine. Never logged.
    QString endpoint;
    QString environment;
    QString releaseName;

    // Kept as the application sets them; they have no meaning here: the client sends no performance
    // traces, Linux has no hang watchdog, Core Data, MetricKit or asynchronous stack traces to hook into,
    // and the application's HTTP requests are not instrumented.
    double tracesSampleRate = 0.0;
    bool enableAppHangTracking = false;
    bool enableCoreDataTracing = false;
    bool enableCaptureFailedRequests = false;
    bool enableFileIOTracing = false;
    bool enableMetricKit = false;
    bool enableAsyncStackTraces = false;
};

} // namespace Platform::ErrorReporting
