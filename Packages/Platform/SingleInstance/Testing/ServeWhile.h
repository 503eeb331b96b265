#pragma once

#include <chrono>
#include <future>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace Platform::Testing {

// Runs blocking client work on its own thread while this thread serves the event loop, as the running
// instance's does.
template <typename Work>
auto serveWhile(Work work) {
    using namespace std::chrono_literals;
    auto result = std::async(std::launch::async, std::move(work));
    const QDeadlineTimer deadline(10s);
    while (result.wait_for(0ms) != std::future_status::ready && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(result.wait_for(0ms), std::future_status::ready) << "the exchange did not end";
    // Lets the server finish closing the connection.
    QCoreApplication::processEvents();
    return result.get();
}

} // namespace Platform::Testing
