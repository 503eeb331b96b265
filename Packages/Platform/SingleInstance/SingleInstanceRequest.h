#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Platform {

// What a second start asks of the running instance: open quillet: URLs, or come forward (reopen).
//
// On the socket a request is one frame: its size as a 4-byte big-endian number, then UTF-8 lines joined
// by "\n", either the single line "reopen" or one line "open <url>" per URL. The running instance answers
// "ok" or "refused" and closes the connection.
class SingleInstanceRequest {
public:
    enum class Kind { Reopen, OpenURLs };

    // The size field that starts a frame, and the largest body the running instance reads.
    static constexpr qsizetype headerSize = 4;
    static constexpr qsizetype maximumSize = 64 * 1024;

    static SingleInstanceRequest reopen();
    static SingleInstanceRequest openURLs(QStringList urls);

    Kind kind() const { return m_kind; }
    const QStringList& urls() const { return m_urls; }

    // The frame carrying the request.
    QByteArray frame() const;
    // The request in a frame's body; nothing, with the reason in refusal, unless it is a well-formed
    // reopen or a list of quillet: URLs.
    static std::optional<SingleInstanceRequest> fromBody(const QByteArray& body, QString* refusal);

    // A quillet: URL on one line: the only URLs a request may carry.
    static bool isAcceptedURL(const QString& url);

    bool operator==(const SingleInstanceRequest& other) const = default;

private:
    SingleInstanceRequest(Kind kind, QStringList urls);

    Kind m_kind;
    QStringList m_urls;
};

} // namespace Platform
