#include "URLHost.h"

namespace URLHost {

std::optional<QString> of(const QString& url) {
    const qsizetype schemeEnd = url.indexOf(QStringLiteral("://"));
    if (schemeEnd <= 0) {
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
