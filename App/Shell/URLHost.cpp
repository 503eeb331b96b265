#include "URLHost.h"

#include <algorithm>

namespace URLHost {

namespace {

// A scheme: a letter, then letters, digits, "+", "-" or ".".
bool isScheme(QStringView text) {
    if (text.isEmpty() || !(text.front().isLetter() && text.front().unicode() < 0x80)) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.');
    });
}

} // namespace

std::optional<QString> of(const QString& url) {
    // The authority follows "//" right after the scheme; a "://" further on belongs to the path or query.
    const qsizetype schemeEnd = url.indexOf(QLatin1Char(':'));
    if (schemeEnd <= 0 || !isScheme(QStringView(url).left(schemeEnd)) ||
        !QStringView(url).mid(schemeEnd).startsWith(QStringLiteral("://"))) {
        return std::nullopt;
    }
    const qsizetype authorityStart = schemeEnd + 3;
    qsizetype authorityEnd = authorityStart;
    while (authorityEnd < url.size() && !QStringLiteral("/?#").contains(url.at(authorityEnd))) {
        ++authorityEnd;
    }
    QString host = url.mid(authorityStart, authorityEnd - authorityStart);
    host = host.mid(host.lastIndexOf(QLatin1Char('@')) + 1);
    if (const qsizetype port = host.indexOf(QLatin1Char(':')); port >= 0) {
        host.truncate(port);
    }
    if (host.isEmpty()) {
        return std::nullopt;
    }
    return host;
}

} // namespace URLHost
