#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Platform::ErrorReporting {

// The folder that keeps error reports on disk (folders 0700, files 0600): the outbox holds reports waiting
// to be sent; reports captured while sending is off go to the local box and never leave the machine.
// Each box keeps its newest reports only.
class Spool {
public:
    enum class Box { Outbox, Local };

    static constexpr int capacity = 50;

    explicit Spool(QString folder);

    // $XDG_STATE_HOME/co.ferrowin.Quillet/error-reports
    static QString defaultFolder();

    // Stores the envelope under the event identifier; false when it could not be written.
    bool store(Box box, const QString& eventId, const QByteArray& envelope) const;
    // File paths, oldest first.
    QStringList files(Box box) const;
    void remove(const QString& path) const;

    QString folder(Box box) const;

private:
    QString m_folder;
};

} // namespace Platform::ErrorReporting
