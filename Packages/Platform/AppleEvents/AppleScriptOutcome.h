#pragma once

#include <QVariantMap>

namespace Platform {

// What running an AppleScript gave.
struct AppleScriptOutcome {
    enum class Kind {
        Completed,  // the script ran without error
        NotCreated, // no script object could be made from the source
        Failed      // running it returned error information
    };

    Kind kind = Kind::Completed;
    // The error-information dictionary of a failed run ("NSAppleScriptErrorMessage", "…ErrorNumber"…).
    QVariantMap errorInfo;

    static AppleScriptOutcome completed() { return {Kind::Completed, {}}; }
    static AppleScriptOutcome notCreated() { return {Kind::NotCreated, {}}; }
    static AppleScriptOutcome failed(QVariantMap errorInfo) { return {Kind::Failed, std::move(errorInfo)}; }
};

} // namespace Platform
