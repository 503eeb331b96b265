/*
 * Builds feed text and a host description for the tests, so that each test spells out only the
 * items it is about.
 */
#include "FeedFixtures.h"

namespace FeedFixtures {

// Items are inserted unescaped, so a test can pass any markup, broken or not. An empty list still
// gives a complete channel.
QByteArray feed(const QList<QByteArray>& items) {
    QByteArray document =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<rss version=\"2.0\" xmlns:q=\"https://ferrowin.co/xml-namespaces/quillet-appcast\">\n"
        "<channel><title>Quillet</title>\n";
    for (const QByteArray& item : items) {
        document += item + "\n";
    }
    return document + "</channel></rss>\n";
}

// Has no shortVersionString, and `extra` goes in as the item's last children.
QByteArray downloadItem(const QByteArray& version, const QByteArray& extra) {
    return "<item><title>Version " + version + "</title><q:version>" + version +
           "</q:version><pubDate>Tue, 01 Dec 2026 10:00:00 +0000</pubDate>"
           "<description q:format=\"markdown\">## New\n\n- **Faster** menus</description>"
           "<enclosure url=\"https://downloads.example.com/Quillet-" +
           version + ".tar.gz\" length=\"100\" type=\"application/gzip\"/>" + extra + "</item>";
}

// The values are set by position, in the order of UpdateHost's fields. The version checks in the
// tests are chosen around system 12 and build 100.
std::shared_ptr<const Platform::SoftwareUpdate::UpdateHost> host() {
    return std::make_shared<const Platform::SoftwareUpdate::UpdateHost>(Platform::SoftwareUpdate::UpdateHost{
        QStringLiteral("Debian GNU/Linux"), QStringLiteral("12"), QStringLiteral("Quillet"),
        QStringLiteral("100"), QStringLiteral("1.0")});
}

} // namespace FeedFixtures
