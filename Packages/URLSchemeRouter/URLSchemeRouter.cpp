/*
 * Takes an incoming URL, finds the routes registered for its exact path, runs each on the decoded
 * query items and sends each answer to the caller's callbacks. Control runs from handle through
 * callbacksFrom, which keeps only callbacks that may be opened, to answer, which opens x-success
 * or passes an error to answerError. An error goes to x-error when that callback is usable,
 * otherwise to the error handler. Every opening goes through open, which logs a failure.
 */
#include "URLSchemeRouter.h"

#include <QStringList>

#include "Plinth/Diagnosing/Log.h"
#include "Plinth/StringExtensions/QuotedExcerpt.h"
#include "URLSchemeRouter/CallbackURL.h"
#include "URLSchemeRouter/XCallback.h"

QUILLET_LOG_COMPONENT("URLSchemeRouter")

namespace {

// The query of a URL as written: from the first "?" to the fragment. Parsing the URL first would not do:
// a parser that meets one malformed escape may re-escape every "%" of the query.
QStringView rawQuery(QStringView url) {
    const qsizetype fragmentStart = url.indexOf(u'#');
    const QStringView beforeFragment = fragmentStart < 0 ? url : url.left(fragmentStart);
    const qsizetype queryStart = beforeFragment.indexOf(u'?');
    return queryStart < 0 ? QStringView() : beforeFragment.mid(queryStart + 1);
}

} // namespace

URLSchemeRouter::URLSchemeRouter(QString scheme, URLOpener openURL, ErrorHandler errorHandler)
    : m_scheme(std::move(scheme))
    , m_openURL(std::move(openURL))
    , m_errorHandler(std::move(errorHandler)) {}

bool URLSchemeRouter::handle(const QString& url) const {
    // Compared on the raw text because QUrl lower-cases the scheme, which would let "Quillet:"
    // match. A position of -1 means no colon, and 0 an empty scheme.
    const qsizetype schemeEnd = url.indexOf(u':');
    if (schemeEnd <= 0 || QStringView(url).left(schemeEnd) != m_scheme) {
        return false;
    }
    const QUrl parsed(url, QUrl::TolerantMode);
    if (!parsed.isValid()) {
        return false;
    }

    // Routes are matched on the decoded path, so one added as "/a b" answers "/a%20b".
    const QString path = parsed.path(QUrl::FullyDecoded);
    // These point into m_routes, so no route may be added until the loop below has ended.
    QList<const Route*> matching;
    for (const Route& route : m_routes) {
        if (route.path == path) {
            matching.append(&route);
        }
    }
    // The URL is ours even if no route wants it: the result is true, and its callbacks are not
    // looked at.
    if (matching.isEmpty()) {
        return true;
    }

    const QueryItems items = queryItemsFromQuery(rawQuery(url));
    const Callbacks callbacks = callbacksFrom(items);
    for (const Route* route : matching) {
        answer(route->answer(items), callbacks);
    }
    return true;
}

// No failure means success without output. The empty item list leads to opening x-success without
// added items.
URLSchemeRouter::RouteAnswer URLSchemeRouter::answerFrom(std::optional<Error> failure) {
    if (failure) {
        return *failure;
    }
    return QueryItems();
}

// Adding a path again does not replace the earlier route; both run, in the order they were added.
void URLSchemeRouter::addRoute(const QString& path, std::function<RouteAnswer(const QueryItems&)> answer) {
    m_routes.append({path, std::move(answer)});
}

URLSchemeRouter::Callbacks URLSchemeRouter::callbacksFrom(const QueryItems& items) const {
    const auto decoded = decodeQueryItems<XCallback>(items);
    const auto* callback = std::get_if<XCallback>(&decoded);
    if (!callback) {
        return {};
    }
    // The two are checked separately, so a refused x-success does not cost the caller its x-error.
    return {usableCallback(callback->xSuccess, "x-success"), usableCallback(callback->xError, "x-error")};
}

std::optional<QUrl> URLSchemeRouter::usableCallback(const std::optional<QString>& text,
                                                    const char* itemName) const {
    if (!text) {
        return std::nullopt;
    }
    const QUrl url(*text, QUrl::TolerantMode);
    // Without a scheme an opener may take the text for a local file.
    if (!url.isValid() || url.scheme().isEmpty()) {
        return std::nullopt;
    }
    // Callbacks come from whoever opened the URL: never let one open local files, run script or data, wrap
    // another address (which then escapes these checks), or loop back into this scheme.
    static const QStringList refusedSchemes{
        QStringLiteral("file"),       QStringLiteral("data"),        QStringLiteral("javascript"),
        QStringLiteral("vbscript"),   QStringLiteral("view-source"), QStringLiteral("jar"),
        QStringLiteral("filesystem"),
    };
    // QUrl returns the scheme in lower case, so the list must hold lower-case names and m_scheme
    // is lowered for the comparison.
    const QString scheme = url.scheme();
    if (refusedSchemes.contains(scheme) || scheme == m_scheme.toLower()) {
        QLOG_WARNING(QStringLiteral("Ignored the %1 callback: URLs of the scheme %2 are never opened")
                         .arg(QString::fromUtf8(itemName), quotedExcerpt(scheme)));
        return std::nullopt;
    }
    return url;
}

// Items are a success and go to x-success; if there is no such callback, the answer is dropped
// without telling x-error or the error handler.
void URLSchemeRouter::answer(const RouteAnswer& routeAnswer, const Callbacks& callbacks) const {
    if (const auto* items = std::get_if<QueryItems>(&routeAnswer)) {
        if (callbacks.success) {
            if (const auto url = CallbackURL::appendingQueryItems(*callbacks.success, *items)) {
                if (const auto failure = open(*url, "x-success")) {
                    // The caller waits for an answer: it hears that the success could not reach it, and why.
                    answerError(Error(QStringLiteral("URLSchemeRouter"), 0,
                                      QStringLiteral("Could not deliver the answer: ") + failure->toString()),
                                callbacks);
                }
            }
        }
        return;
    }
    answerError(std::get<Error>(routeAnswer), callbacks);
}

void URLSchemeRouter::answerError(const Error& error, const Callbacks& callbacks) const {
    if (callbacks.error) {
        // The code sent is always 0, whatever code the error carries; the message is what tells
        // failures apart.
        const QueryItems errorItems{{QStringLiteral("errorCode"), QStringLiteral("0")},
                                    {QStringLiteral("errorMessage"), error.toString()}};
        if (const auto url = CallbackURL::appendingQueryItems(*callbacks.error, errorItems)) {
            // A failure to open this one is logged by open and goes no further. Passing it to
            // answerError again would try the same callback once more.
            open(*url, "x-error");
        }
        return;
    }
    if (m_errorHandler) {
        m_errorHandler(error);
    }
}

std::optional<Error> URLSchemeRouter::open(const QUrl& url, const char* itemName) const {
    auto failure = m_openURL(url);
    if (failure) {
        // Only the scheme is logged, not the URL with its items. The failure is also returned, so
        // that answer can report it to the caller.
        QLOG_WARNING(QStringLiteral("Could not open the %1 callback of the scheme %2: %3")
                         .arg(QString::fromUtf8(itemName), quotedExcerpt(url.scheme()), failure->toString()));
    }
    return failure;
}
