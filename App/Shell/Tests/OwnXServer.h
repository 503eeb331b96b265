#pragma once

#include <QProcess>
#include <QString>

// An X server of the test's own, as a session's display; it ends with the object.
class OwnXServer {
public:
    OwnXServer();
    ~OwnXServer();
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // Its display name; empty when it did not start.
    const QString& display() const { return m_display; }
    QByteArray errorOutput() { return m_server.readAllStandardError(); }
    // Ends the server at once, as the display goes at logging out; false when it did not end.
    bool kill();

private:
    QProcess m_server;
    QString m_display;
};
