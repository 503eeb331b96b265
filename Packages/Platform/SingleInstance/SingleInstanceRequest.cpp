/*
 * Converts a request to and from its text form: either the single line "reopen" or one "open
 * <url>" line per URL, in UTF-8. The sender uses frame, which puts the body's size in front; the
 * receiver passes the body without that header to fromBody. URLs are checked only on the receiving
 * side, and one bad line refuses the whole message.
 */
#include "SingleInstanceRequest.h"

#include <QStringDecoder>
#include <QtEndian>

namespace Platform {

namespace {

const QString reopenLine = QStringLiteral("reopen");
const QString openPrefix = QStringLiteral("open ");
// The one scheme the desktop entry registers.
const QString acceptedScheme = QStringLiteral("quillet:");

// Covers the characters below 0x20 and 0x7f, so tabs, carriage returns and line breaks count.
bool hasControlCharacters(QStringView text) {
    for (const QChar character : text) {
        if (character.unicode() < 0x20 || character.unicode() == 0x7f) {
            return true;
        }
    }
    return false;
}

} // namespace

SingleInstanceRequest::SingleInstanceRequest(Kind kind, QStringList urls)
    : m_kind(kind)
    , m_urls(std::move(urls)) {}

SingleInstanceRequest SingleInstanceRequest::reopen() {
    return SingleInstanceRequest(Kind::Reopen, {});
}

SingleInstanceRequest SingleInstanceRequest::openURLs(QStringList urls) {
    return SingleInstanceRequest(Kind::OpenURLs, std::move(urls));
}

// A reopen request becomes the size 6 in big-endian order followed by "reopen". An empty list of
// URLs gives a body of size 0, which SingleInstanceConnection refuses.
QByteArray SingleInstanceRequest::frame() const {
    QStringList lines;
    if (m_kind == Kind::Reopen) {
        lines.append(reopenLine);
    } else {
        for (const QString& url : m_urls) {
            lines.append(openPrefix + url);
        }
    }
    const QByteArray body = lines.join(u'\n').toUtf8();
    QByteArray frame(headerSize, '\0');
    qToBigEndian(static_cast<quint32>(body.size()), frame.data());
    return frame + body;
}

std::optional<SingleInstanceRequest> SingleInstanceRequest::fromBody(const QByteArray& body,
                                                                     QString* refusal) {
    // The reason is optional: a null pointer just drops it.
    const auto refuse = [refusal](const QString& reason) -> std::optional<SingleInstanceRequest> {
        if (refusal) {
            *refusal = reason;
        }
        return std::nullopt;
    };

    // Stateless, because the whole body is here: a character cut off at the end is an error rather
    // than something to be continued.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(body);
    if (decoder.hasError()) {
        return refuse(QStringLiteral("the message is not UTF-8 text"));
    }
    if (text == reopenLine) {
        return reopen();
    }

    QStringList urls;
    // Splitting keeps empty parts, so an empty body or a trailing line break yields an empty line,
    // which lacks the prefix and is refused.
    for (const QString& line : text.split(u'\n')) {
        if (!line.startsWith(openPrefix)) {
            return refuse(QStringLiteral("the message is neither a reopen request nor a list of URLs"));
        }
        const QString url = line.mid(openPrefix.size());
        if (!isAcceptedURL(url)) {
            return refuse(QStringLiteral("only quillet: URLs are accepted"));
        }
        urls.append(url);
    }
    return openURLs(urls);
}

// The comparison is case-sensitive: "quillet:x" passes, "Quillet:x" does not.
bool SingleInstanceRequest::isAcceptedURL(const QString& url) {
    return url.startsWith(acceptedScheme) && !hasControlCharacters(url);
}

} // namespace Platform
