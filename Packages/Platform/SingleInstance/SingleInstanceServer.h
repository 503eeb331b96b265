#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

namespace Platform {

class SingleInstanceConnection;

// The running instance's end of the single-instance channel: a local socket in the private runtime folder
// through which a second start hands over its URLs or asks the running instance to come forward.
// Only processes of the allowed user are heard, and only well-formed requests for quillet: URLs or a
// reopen are accepted; everything else is refused and logged.
class SingleInstanceServer : public QObject {
    Q_OBJECT

public:
    enum class StartResult { Listening, AnotherInstanceRunning, Failed };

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

private:
    void acceptConnections();
    void handleBody(SingleInstanceConnection* connection, const QByteArray& body);
    void refuse(SingleInstanceConnection* connection, const QString& reason);

    QString m_folder;
    uid_t m_allowedUser;
    int m_lockDescriptor = -1;
    QLocalServer m_server;
};

} // namespace Platform
