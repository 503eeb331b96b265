#pragma once

#include <vector>

#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

// Markdown images at addresses outside the bundle that would each harm a reader if loaded: a device that
// never ends, a FIFO that never opens, images in the clear and on the web (served by a listener on
// 127.0.0.1 that counts who connects), and a relative path that climbs out of any folder.
class OutsideImages {
public:
    struct Image {
        QString address;
        QString alternative;
    };

    OutsideImages();

    // Empty when the FIFO or the listener could not be made.
    QString error() const { return m_error; }
    const std::vector<Image>& images() const { return m_images; }
    // Each image in a paragraph of its own, in the order of images().
    QString markdown() const;
    // What is wrong with the rich text a view drew from markdown() where only https links open: an image
    // element, a missing alternative text, an address other than the https one. Empty when nothing is.
    QStringList faultsIn(const QString& markup) const;
    // Connections the listener has accepted so far.
    int connections() const { return m_connections; }

private:
    QTemporaryDir m_folder;
    QTcpServer m_server;
    std::vector<Image> m_images;
    QString m_error;
    int m_connections = 0;
};
