#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include "Concurrency/ScheduledCall.h"

class QSocketNotifier;

namespace Platform {

class SingleInstanceConnection;

// The running instance's end of the single-instance channel: a local socket in the private runtime folder
// through which a second start hands over its URLs or asks the running instance to come forward.
// Only processes of the allowed user are heard, and only well-formed requests for quillet: URLs or a
// reopen are accepted; everything else is refused and logged.
//
// The socket is ours for as long as we hold the instance lock: a failed accept (out of file descriptors,
// for instance) pauses accepting for a moment instead of closing it, a connection that has not sent its
// request within half a second is closed, and only a few connections are held at once. Connections that
// send nothing cannot keep a request out: while every place is taken, a newcomer that has sent nothing is
// closed at once, and one that came with its request takes the place of the oldest connection that has
// nothing to read.
class SingleInstanceServer : public QObject {
    Q_OBJECT

public:
    enum class StartResult { Listening, AnotherInstanceRunning, Failed };

    static constexpr int maximumConnections = 8;
    static constexpr std::chrono::milliseconds requestTimeLimit{500};
    static constexpr std::chrono::seconds acceptRetryDelay{1};
    // Connections taken up in one turn of the event loop, so a flood of them never holds the main thread.
    static constexpr int acceptedPerTurn = 64;

    // folder: a private folder (see PrivateRuntimeFolder); allowedUser: whose processes may connect.
    explicit SingleInstanceServer(QString folder, uid_t allowedUser = ::geteuid(), QObject* parent = nullptr);
    ~SingleInstanceServer() override;

    // Becomes the one instance: takes the folder's instance lock, replaces a socket left behind by an
    // instance that is gone, and listens. Holding the lock, never an existing socket, decides who runs.
    StartResult start();

    static QString socketPath(const QString& folder);

signals:
    void urlsReceived(const QStringList& urls);
    void reopenRequested();

protected:
    // accept4() on the listening socket; tests make it fail as a process out of descriptors does.
    virtual int acceptPeer(int listenDescriptor);

private:
    bool listenOn(const QString& path);
    void acceptConnections();
    void serve(int descriptor);
    void connectionEnded(const SingleInstanceConnection* connection);
    bool isPeerWaiting() const;
    void closeStalledConnection();
    void backlogDrained();
    void pauseAccepting();
    void resumeAccepting();
    void handleBody(SingleInstanceConnection* connection, const QByteArray& body);
    void refuse(SingleInstanceConnection* connection, const QString& reason);

    QString m_folder;
    uid_t m_allowedUser;
    int m_lockDescriptor = -1;
    int m_listenDescriptor = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    Concurrency::ScheduledCall m_retry;
    // Oldest first.
    std::vector<SingleInstanceConnection*> m_connections;
    bool m_acceptFailing = false;
    // Connections closed to make room since the backlog was last found empty.
    int m_closedForRoom = 0;
};

} // namespace Platform
