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

// The diagnostics log marks what went wrong; the unified log tells it by the level.
QString prefixOf(Platform::UnifiedLog::Level level) {
    switch (level) {
    case Platform::UnifiedLog::Level::Info:
        break;
    case Platform::UnifiedLog::Level::Warning:
        return QStringLiteral("🟡 ");
    case Platform::UnifiedLog::Level::Error:
        return QStringLiteral("🔴 ");
    }
    return QString();
}

} // namespace

void DiagnosticsManager::openFacade(std::shared_ptr<DiagnosticsLog> log) {
    Readiness& state = readiness();
    {
        std::lock_guard lock(state.mutex);
        state.isReady = true;
        state.log = std::move(log);
    }
    Platform::UnifiedLog::setSink(&DiagnosticsManager::record);
}

void DiagnosticsManager::record(const Platform::UnifiedLog::Line& line) {
    if (const auto target = readyLog()) {
        target->record(prefixOf(line.level) + line.message, line.source.file, line.source.function,
                       line.source.line);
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
