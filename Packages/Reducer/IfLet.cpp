/*
 * Supplies ifLet with a distinct scope id per attachment, so cancelling one child's effects leaves
 * another's running, and with its debug-only warning.
 */
#include "IfLet.h"

#include <atomic>
#include <cstdlib>
#include <memory>

#include <cxxabi.h>

#include <QString>

#include "Plinth/Diagnosing/Log.h"

QUILLET_LOG_COMPONENT("Reducer")

namespace Reducer::detail {

ChildScopeId nextChildScopeId() {
    static std::atomic<unsigned long long> next{1};
    return {next++};
}

void logDroppedChildAction([[maybe_unused]] const char* childActionType) {
#ifndef NDEBUG
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free; if it fails, the raw name is logged.
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(childActionType, nullptr, nullptr, &status), &std::free);
    QLOG_WARNING(QStringLiteral("An action for an absent child feature was dropped (%1)")
                     .arg(QString::fromLatin1(status == 0 ? readable.get() : childActionType)));
#endif
}

} // namespace Reducer::detail
