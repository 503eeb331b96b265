/*
 * Reads a feed as a stream, in two stages. parse() tracks the element depth and gathers the raw
 * texts and attributes of one item at a time; at the item's end finish() checks them and makes an
 * AppcastItem or gives a reason. A bad item is logged and skipped, while a fault of the document
 * or an exceeded limit fails the whole feed, including items already read.
 */
#include "AppcastParser.h"

#include <QHash>
#include <QXmlStreamReader>

#include "Platform/UnifiedLog/UnifiedLog.h"

namespace Platform::SoftwareUpdate {

namespace {

constexpr const char* logComponent = "AppcastParser";

// The fields of one item as read, before they are checked.
struct RawItem {
    // The colon keeps our elements apart from plain ones of the same name: it cannot occur in a
    // local XML name.
    QHash<QString, QString>
        texts; // "title", "link", "description", "pubDate", and our own elements as ":name"
    // Tells an element that is there but empty from one that is missing, which matters for flags
    // such as ":criticalUpdate" that carry no text.
    QHash<QString, bool> present;
    QString enclosureURL;
    QString enclosureVersion;
    QString enclosureShortVersion;
    QString descriptionFormat;
};

// Blank text counts as absent, so an element holding just spaces acts as if it were not in the
// feed.
std::optional<QString> nonEmpty(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// An absolute address with one of the schemes; `valid` turns false for a text that is not one.
std::optional<QUrl> address(const QString& text, const QStringList& schemes, bool& valid) {
    const auto trimmed = nonEmpty(text);
    // A missing address is no error: `valid` stays as it was, and the item merely lacks that
    // address.
    if (!trimmed) {
        return std::nullopt;
    }
    const QUrl url(*trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() || !schemes.contains(url.scheme())) {
        valid = false;
        return std::nullopt;
    }
    return url;
}

// The item, or none with the reason.
std::optional<AppcastItem> finish(const RawItem& raw, const std::shared_ptr<const UpdateHost>& host,
                                  QString& reason) {
    AppcastItem item;
    item.host = host;
    item.title = raw.texts.value(QStringLiteral("title")).trimmed();
    // The item's own version element wins over the enclosure's attribute, which serves when the
    // element is missing or blank.
    item.versionString =
        nonEmpty(raw.texts.value(QStringLiteral(":version"))).value_or(raw.enclosureVersion.trimmed());
    if (item.versionString.isEmpty()) {
        reason = QStringLiteral("it has no version");
        return std::nullopt;
    }
    // Falls back from the element to the enclosure's attribute, then to the version: an item with
    // version "42" and neither short version is displayed as "42".
    item.displayVersionString =
        nonEmpty(raw.texts.value(QStringLiteral(":shortVersionString")))
            .value_or(nonEmpty(raw.enclosureShortVersion).value_or(item.versionString));
    // A missing date is accepted, but one that is stated and unreadable rejects the item. Dates
    // are kept in UTC whatever offset the feed used.
    if (const auto date = nonEmpty(raw.texts.value(QStringLiteral("pubDate")))) {
        const QDateTime parsed = QDateTime::fromString(*date, Qt::RFC2822Date);
        if (!parsed.isValid()) {
            reason = QStringLiteral("its date cannot be read");
            return std::nullopt;
        }
        item.date = parsed.toUTC();
    }
    // An empty description element still gives a set, empty itemDescription; a missing one leaves
    // it unset, and its format with it.
    if (raw.present.value(QStringLiteral("description"))) {
        item.itemDescription = raw.texts.value(QStringLiteral("description")).trimmed();
        item.itemDescriptionFormat = nonEmpty(raw.descriptionFormat);
    }
    // Shared by the three calls below and never set back to true, so one bad address rejects the
    // item. An http enclosure therefore drops the release instead of turning it into an
    // information-only one.
    bool valid = true;
    const QStringList httpsOnly{QStringLiteral("https")};
    item.releaseNotesURL = address(raw.texts.value(QStringLiteral(":releaseNotesLink")), httpsOnly, valid);
    item.fileURL = address(raw.enclosureURL, httpsOnly, valid);
    item.infoURL = address(raw.texts.value(QStringLiteral("link")),
                           {QStringLiteral("https"), QStringLiteral("http")}, valid);
    if (!valid) {
        reason = QStringLiteral("one of its addresses is not an https address");
        return std::nullopt;
    }
    item.isCriticalUpdate = raw.present.value(QStringLiteral(":criticalUpdate"));
    // Without a download there is nothing to update to: the release can only be read about.
    item.isInformationOnlyUpdate = raw.present.value(QStringLiteral(":informationalUpdate")) || !item.fileURL;
    item.channel = nonEmpty(raw.texts.value(QStringLiteral(":channel")));
    item.minimumSystemVersion = nonEmpty(raw.texts.value(QStringLiteral(":minimumSystemVersion")));
    item.maximumSystemVersion = nonEmpty(raw.texts.value(QStringLiteral(":maximumSystemVersion")));
    item.minimumAutoupdateVersion = nonEmpty(raw.texts.value(QStringLiteral(":minimumAutoupdateVersion")));
    return item;
}

} // namespace

const QString AppcastParser::appcastNamespace =
    QStringLiteral("https://ferrowin.co/xml-namespaces/quillet-appcast");

AppcastParser::AppcastParser(std::shared_ptr<const UpdateHost> host)
    : m_host(std::move(host)) {}

// On failure the reason goes to `error` if the caller gave one; on success `error` is left
// untouched.
std::optional<Appcast> AppcastParser::parse(const QByteArray& feed, QString* error) const {
    auto fail = [error](const QString& reason) -> std::optional<Appcast> {
        if (error) {
            *error = reason;
        }
        return std::nullopt;
    };
    // Checked before the reader starts, so an oversized feed costs no parsing.
    if (feed.size() > maximumFeedBytes) {
        return fail(QStringLiteral("the feed is larger than %1 bytes").arg(maximumFeedBytes));
    }

    QXmlStreamReader reader(feed);
    Appcast appcast;
    // Raised before a start element is handled and lowered after an end element is, so both see
    // the element's own depth: rss 1, channel 2, item 3, an item's fields 4.
    int depth = 0;
    bool sawRss = false;
    bool sawChannel = false;
    bool inChannel = false;
    int itemCount = 0;
    // Set just between the start and end of an item, so it also tells whether depth 4 belongs to
    // one.
    std::optional<RawItem> item;
    QString field; // the item's child element being read
    QString text;

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            ++depth;
            if (depth > maximumDepth) {
                return fail(QStringLiteral("the feed nests elements deeper than %1").arg(maximumDepth));
            }
            const bool ours = reader.namespaceUri() == appcastNamespace;
            const bool plain = reader.namespaceUri().isEmpty();
            const QString name = reader.name().toString();
            if (depth == 1) {
                if (!plain || name != QStringLiteral("rss")) {
                    return fail(QStringLiteral("the feed is not an RSS document"));
                }
                sawRss = true;
            } else if (depth == 2 && plain && name == QStringLiteral("channel") && !sawChannel) {
                // Further channel elements do not set inChannel, so their items are ignored.
                sawChannel = true;
                inChannel = true;
            } else if (depth == 3 && inChannel && plain && name == QStringLiteral("item")) {
                // Counts items that are later skipped too, so the limit covers the work done and
                // the number in the log is the item's position in the feed, from 1.
                if (++itemCount > maximumItems) {
                    return fail(QStringLiteral("the feed has more than %1 items").arg(maximumItems));
                }
                item = RawItem();
            } else if (depth == 4 && item) {
                // An element from a foreign namespace gets an empty name and is dropped at its
                // end. An atom "link" inside an item is thus not mistaken for the plain "link".
                field = ours ? QLatin1Char(':') + name : (plain ? name : QString());
                text.clear();
                const QXmlStreamAttributes attributes = reader.attributes();
                if (field == QStringLiteral("enclosure")) {
                    item->enclosureURL = attributes.value(QStringLiteral("url")).toString();
                    // The version attributes must carry our namespace, while "url" is a plain
                    // attribute.
                    item->enclosureVersion =
                        attributes.value(appcastNamespace, QStringLiteral("version")).toString();
                    item->enclosureShortVersion =
                        attributes.value(appcastNamespace, QStringLiteral("shortVersionString")).toString();
                } else if (field == QStringLiteral("description")) {
                    item->descriptionFormat =
                        attributes.value(appcastNamespace, QStringLiteral("format")).toString();
                }
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (depth == 4 && item) {
                // The reader may deliver one text in several pieces, so they are joined. Text
                // inside nested elements sits at depth 5 or more and is left out.
                text += reader.text();
            }
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 4 && item && !field.isEmpty()) {
                // The first of repeated elements counts.
                if (!item->present.value(field)) {
                    item->present.insert(field, true);
                    item->texts.insert(field, text);
                }
                field.clear();
            } else if (depth == 3 && item) {
                QString reason;
                if (auto finished = finish(*item, m_host, reason)) {
                    appcast.items.append(std::move(*finished));
                } else {
                    UnifiedLog::write(logComponent, UnifiedLog::Level::Error,
                                      QStringLiteral("Feed item %1 skipped: %2").arg(itemCount).arg(reason));
                }
                item.reset();
            } else if (depth == 2) {
                // Elements at depth 2 are siblings, so whichever one ends here, no channel is open
                // afterwards.
                inChannel = false;
            }
            --depth;
            break;
        default:
            break;
        }
    }
    // An XML error also ends the loop, so it has to be told apart from a normal end here; a feed
    // cut off midway fails instead of yielding its first items.
    if (reader.hasError()) {
        return fail(QStringLiteral("the feed is not well-formed XML (line %1: %2)")
                        .arg(reader.lineNumber())
                        .arg(reader.errorString()));
    }
    // A channel without items passes and gives an empty list.
    if (!sawRss || !sawChannel) {
        return fail(QStringLiteral("the feed has no RSS channel"));
    }
    return appcast;
}

} // namespace Platform::SoftwareUpdate
