#include "DiagnosticsManager.h"

#include <mutex>

namespace {

// The readiness flag and the log it opens the way to, always read and written together under one lock.
struct Readiness {
    std::mutex mutex;
    bool isReady = false;
    std::shared_ptr<DiagnosticsLog> log;
};

Readiness& readiness() {
    static Readiness instance;
    return instance;
}

std::shared_ptr<DiagnosticsLog> readyLog() {
    Readiness& state = readiness();
    std::lock_guard lock(state.mutex);
    return state.isReady ? state.log : nullptr;
}

} // namespace

void DiagnosticsManager::openFacade(std::shared_ptr<DiagnosticsLog> log) {
    Readiness& state = readiness();
    std::lock_guard lock(state.mutex);
    state.isReady = true;
    state.log = std::move(log);
}

void DiagnosticsManager::log(const QString& message, const char* file, const char* function, unsigned line) {
    if (const auto target = readyLog()) {
        target->record(message, file, function, line);
    }
}

void DiagnosticsManager::log(const Error& error, const QString& description, const char* file,
                             const char* function, unsigned line) {
    if (const auto target = readyLog()) {
        target->record(error, description, file, function, line);
    }
}

void DiagnosticsManager::log(const Error& error, const char* file, const char* function, unsigned line) {
    if (const auto target = readyLog()) {
        target->record(error, std::nullopt, file, function, line);
    }
}

bool DiagnosticsManager::isLoggerReady() {
    Readiness& state = readiness();
    std::lock_guard lock(state.mutex);
    return state.isReady;
}

void DiagnosticsManager::resetFacadeForTesting() {
    Readiness& state = readiness();
    std::lock_guard lock(state.mutex);
    state.isReady = false;
    state.log.reset();
}
