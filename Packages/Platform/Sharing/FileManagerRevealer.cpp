/*
 * Asks the desktop's file manager over D-Bus to show a file, without waiting for its reply. The
 * folder opener is the fallback on two paths: straight away when the bus is not connected, or from
 * the reply's callback when the call ends in an error.
 */
#include "FileManagerRevealer.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>

#include "Platform/UnifiedLog/UnifiedLog.h"

namespace Platform::Sharing {

namespace {

constexpr const char* logComponent = "FileManagerRevealer";

} // namespace

FileManagerRevealer::FileManagerRevealer(QDBusConnection bus, FolderOpener openFolder)
    : m_bus(std::move(bus))
    , m_openFolder(std::move(openFolder)) {
    if (!m_openFolder) {
        m_openFolder = [](const QUrl& folder) { QDesktopServices::openUrl(folder); };
    }
}

void FileManagerRevealer::reveal(const QString& filePath) {
    const QString absolutePath = QFileInfo(filePath).absoluteFilePath();
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(absolutePath).absolutePath());
    // The callback takes copies of the opener and the folder rather than `this`, so the fallback
    // still works if the revealer is destroyed before the reply arrives.
    const FolderOpener openFolder = m_openFolder;
    if (!m_bus.isConnected()) {
        openFolder(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // The URI is percent-encoded, so a space goes out as %20; the second argument is an empty
    // startup id.
    call << QStringList{QUrl::fromLocalFile(absolutePath).toString(QUrl::FullyEncoded)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call));
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, watcher, [openFolder, folder](auto* finished) {
            // The watcher has no parent, so it has to delete itself, and only later because it is
            // still emitting.
            finished->deleteLater();
            const QDBusPendingReply<> reply = *finished;
            if (reply.isError()) {
                UnifiedLog::write(logComponent, UnifiedLog::Level::Info,
                                  QStringLiteral("No file manager answered (%1); opening the folder")
                                      .arg(reply.error().name()));
                openFolder(folder);
            }
        });
}

} // namespace Platform::Sharing
