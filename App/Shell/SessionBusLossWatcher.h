#pragma once

#include <QObject>

// Tells when the session bus the application is connected to went away, as at the end of the session: the
// bus connection then never comes back, and the intents it served are gone.
class SessionBusLossWatcher : public QObject {
    Q_OBJECT

public:
    explicit SessionBusLossWatcher(QObject* parent = nullptr);

signals:
    void sessionBusLost();

private slots:
    void disconnected();
};
