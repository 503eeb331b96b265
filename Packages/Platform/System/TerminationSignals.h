#pragma once

#include <memory>

#include <QObject>
#include <QSocketNotifier>

namespace Platform::System {

// Turns SIGINT and SIGTERM into a signal on the main thread, so they end the program through its
// ordinary quit path.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void terminationRequested(int signalNumber);

private:
    static void handle(int signalNumber);
    void readPending();

    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace Platform::System
