/*
 * Sets up real targets for images that must not load, writes Markdown that points at them, and
 * checks the markup a view made of it. The constructor makes the FIFO and starts the listener
 * before it builds the addresses, which need the path and the port.
 */
#include "OutsideImages.h"

#include <sys/stat.h>

#include <QFile>
#include <QTcpSocket>

OutsideImages::OutsideImages() {
    const QString fifo = m_folder.filePath(QStringLiteral("notes.fifo"));
    if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0) {
        m_error = QStringLiteral("could not make a FIFO");
    }
    // No port is given, so the system picks a free one.
    if (!m_server.listen(QHostAddress::LocalHost)) {
        m_error = m_server.errorString();
    }
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied. Counting
        // needs a running event loop.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            ++m_connections;
            socket->abort();
            socket->deleteLater();
        }
    });
    const QString web = QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort());
    m_images = {
        {QStringLiteral("file:///dev/zero"), QStringLiteral("endless zeros")},
        {fifo, QStringLiteral("a FIFO by its path")},
        {QStringLiteral("file://") + fifo, QStringLiteral("a FIFO by its URL")},
        {QStringLiteral("http://%1/tracker.png?reader=1").arg(web), QStringLiteral("a tracker in the clear")},
        {QStringLiteral("https://%1/screenshot.png").arg(web), QStringLiteral("a web screenshot")},
        {QStringLiteral("../../../../../../../../dev/zero"), QStringLiteral("a path out of the bundle")},
    };
}

QString OutsideImages::markdown() const {
    QString markdown;
    for (const Image& image : m_images) {
        // The angle brackets keep an address whole even if the temporary path has spaces.
        markdown += QStringLiteral("![%1](<%2>)\n\n").arg(image.alternative, image.address);
    }
    return markdown;
}

QStringList OutsideImages::faultsIn(const QString& markup) const {
    QStringList faults;
    if (markup.contains(QStringLiteral("<img"), Qt::CaseInsensitive)) {
        faults.append(QStringLiteral("an image element"));
    }
    for (const Image& image : m_images) {
        if (!markup.contains(image.alternative)) {
            faults.append(QStringLiteral("no text \"%1\"").arg(image.alternative));
        }
        const bool web = image.address.startsWith(QStringLiteral("https:"));
        const QString link = QStringLiteral("<a href=\"%1\">%2</a>").arg(image.address, image.alternative);
        // The https address must occur exactly once, as the link around its alternative text; the
        // other addresses must not occur at all.
        if (web ? markup.count(image.address) != 1 || !markup.contains(link)
                : markup.contains(image.address)) {
            faults.append(QStringLiteral("the address %1 as it should not be").arg(image.address));
        }
    }
    // Catches a relative address that was resolved first and so no longer matches its source
    // spelling.
    if (markup.contains(QStringLiteral("dev/zero"))) {
        faults.append(QStringLiteral("the path of /dev/zero"));
    }
    return faults;
}
