#pragma once

#include <functional>
#include <memory>

#include <QString>

// Sends a plain text message to error reporting. Features reach it through current(), so tests can put a
// recording value in place of the live one.
struct ErrorCaptureClient {
    std::function<void(const QString& message)> capture;

    // Sends each message as a message event; the event identifier is not used.
    static ErrorCaptureClient liveValue();

    // The client in use: the live value unless an Override is in place.
    static ErrorCaptureClient current();

    // Puts a client in place of the current one for its lifetime, then restores the previous one.
    class Override {
    public:
        explicit Override(ErrorCaptureClient client);
        ~Override();

        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

    private:
        std::shared_ptr<ErrorCaptureClient> m_previous;
    };
};
