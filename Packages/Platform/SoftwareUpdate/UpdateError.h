#pragma once

#include <QString>

namespace Platform::SoftwareUpdate {

// Why a check ended without a verdict, or why it found nothing.
struct UpdateError {
    enum class Kind {
        checksDisabled, // no feed address configured
        insecureFeed,   // the feed address is not https
        fetchFailed,    // the connection failed or the server answered with an error
        timedOut,
        feedTooLarge,
        malformedFeed,
        noUpdate, // with a "not found" report: the feed holds nothing newer to offer
    };

    Kind kind;
    QString message;
};

} // namespace Platform::SoftwareUpdate
