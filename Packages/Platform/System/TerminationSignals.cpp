/*
 * Carries SIGINT and SIGTERM from the signal handler to Qt's event loop through a socket pair. The
 * handler writes the signal number as one byte to the first end; a notifier on the second end
 * wakes the loop, and readPending emits terminationRequested. Nothing is emitted until the event
 * loop runs.
 */
#include "TerminationSignals.h"

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace Platform::System {

namespace {

// The handler may only write to a descriptor; the pair lives as long as the process.
int signalPipe[2] = {-1, -1};

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent) {
    // A later instance reuses the existing pair. If creating it fails, no handler is installed and
    // the signals keep the effect they had.
    if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(signalPipe[1], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::readPending);

    // The handlers come last, once the descriptors are valid and the notifier is listening.
    // SA_RESTART lets many interrupted system calls resume instead of failing with EINTR.
    struct sigaction action = {};
    action.sa_handler = &TerminationSignals::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    // The default action returns before the notifier is destroyed, so a signal from here on ends
    // the process directly instead of going unread.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

void TerminationSignals::handle(int signalNumber) {
    // Signal numbers are small enough for one byte. Only write is called here because little else,
    // and none of Qt's signal emission, is allowed in a signal handler.
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}

void TerminationSignals::readPending() {
    char byte = 0;
    // One byte is taken per activation; if more are waiting, the descriptor stays readable and the
    // notifier fires again.
    if (::read(signalPipe[1], &byte, 1) == 1) {
        emit terminationRequested(static_cast<unsigned char>(byte));
    }
}

} // namespace Platform::System
