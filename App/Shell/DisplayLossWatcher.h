#pragma once

#include <memory>

#include <QObject>
#include <QSocketNotifier>

// Tells when the X display the application draws on went away, as at logging out. Qt's platform plugin
// ends the program with status 1 from inside the event loop as soon as it looks at the broken connection;
// this watches the same connection's socket, whose notifier the event loop serves before the plugin in the
// turn that finds it broken, so the application can end in order first. Nothing without an X display.
class DisplayLossWatcher : public QObject {
    Q_OBJECT

public:
    explicit DisplayLossWatcher(QObject* parent = nullptr);
    ~DisplayLossWatcher() override;

signals:
    // Emitted once; whoever handles it must end the program before returning to the event loop.
    void displayLost();

private:
    void check();

    void* m_connection = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
