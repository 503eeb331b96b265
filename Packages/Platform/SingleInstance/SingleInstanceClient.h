#pragma once

#include <QString>

#include "Platform/SingleInstance/SingleInstanceRequest.h"

namespace Platform {

// The second start's end of the single-instance channel: hands a request to the instance already running.
// Blocks the calling thread until the running instance answers or the timeout passes; needs no event loop.
class SingleInstanceClient {
public:
    enum class Result {
        // The running instance accepted the request.
        Delivered,
        // The running instance refused it, or it is too large to send.
        Refused,
        // Nothing listens on the socket.
        NoInstance,
        // The connection broke or the answer did not come in time.
        Failed,
    };

    static constexpr int defaultTimeoutMilliseconds = 5000;
    // Connections the running instance closed without an answer before the request is given up.
    static constexpr int maximumAttempts = 3;

    static Result send(const QString& folder, const SingleInstanceRequest& request,
                       int timeoutMilliseconds = defaultTimeoutMilliseconds);
};

} // namespace Platform
