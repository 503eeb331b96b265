#pragma once

#include <functional>
#include <source_location>
#include <string>

namespace Reducer {

// A fault the toolkit detects at run time (an unimplemented test dependency was called, an
// effect failed, a dependency was read outside a store). Logged as an error, unless a test store
// routes it to the test's failures.
void reportFault(const std::string& message, std::source_location location = std::source_location::current());

using FaultReporter = std::function<void(const std::string& message, std::source_location location)>;

// Routes faults to `reporter` for its lifetime, then back to the one before.
class FaultReporterScope {
public:
    explicit FaultReporterScope(FaultReporter reporter);
    ~FaultReporterScope();

    FaultReporterScope(const FaultReporterScope&) = delete;
    FaultReporterScope& operator=(const FaultReporterScope&) = delete;

private:
    FaultReporter m_previous;
};

} // namespace Reducer
