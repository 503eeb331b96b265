#pragma once

#include <functional>

#include <QDBusConnection>
#include <QUrl>

#include "Platform/Sharing/FileRevealer.h"

namespace Platform::Sharing {

// Asks the desktop's file manager over D-Bus (org.freedesktop.FileManager1.ShowItems) to show the file
// selected; without that service, or when it fails, opens the file's folder instead.
class FileManagerRevealer : public FileRevealer {
public:
    using FolderOpener = std::function<void(const QUrl& folder)>;

    // The folder opener defaults to the desktop's handler for folders.
    explicit FileManagerRevealer(QDBusConnection bus = QDBusConnection::sessionBus(),
                                 FolderOpener openFolder = {});

    // Returns at once; the fallback, when needed, runs once the file manager has answered.
    void reveal(const QString& filePath) override;

private:
    QDBusConnection m_bus;
    FolderOpener m_openFolder;
};

} // namespace Platform::Sharing
