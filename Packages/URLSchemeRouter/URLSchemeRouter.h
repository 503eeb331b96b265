#pragma once

#include <concepts>
#include <functional>
#include <optional>
#include <type_traits>
#include <variant>

#include <QList>
#include <QString>
#include <QUrl>

#include "Plinth/CustomProtocols/Error.h"
#include "URLSchemeRouter/QueryItem.h"
#include "URLSchemeRouter/QueryItemCoding.h"
#include "URLSchemeRouter/URLSchemeRouterDecodingError.h"

// Serves one URL scheme in the x-callback-url style: a URL selects routes by its path, its query items are
// decoded into the route's input, the handler runs, and the caller is answered by opening its "x-success"
// URL (with the output appended as query items) or its "x-error" URL (with "errorCode" and "errorMessage").
// An "x-success" answer that cannot be opened (too long for the desktop, say) is answered with "x-error"
// saying why.
//
// A handler returns nothing, std::optional<Error> (set when it failed), an output (a query-item record or
// a map from text to text), or std::variant<Output, Error>. Handlers run synchronously in handle().
class URLSchemeRouter {
public:
    // Opens a URL; nothing when it could, otherwise why not.
    using URLOpener = std::function<std::optional<Error>(const QUrl&)>;
    // Told about a failure when the request has no usable "x-error" URL to answer.
    using ErrorHandler = std::function<void(const Error&)>;

    URLSchemeRouter(QString scheme, URLOpener openURL, ErrorHandler errorHandler = {});

    // A route whose query items decode into Input.
    template <QueryItemRecord Input, typename Handler>
    requires std::invocable<const Handler&, const Input&>
    void route(const QString& path, Handler handler);

    // A route that takes no input.
    template <typename Handler>
    requires std::invocable<const Handler&>
    void route(const QString& path, Handler handler);

    // Takes the URL as received, before any parsing: the scheme is compared exactly, letter case included,
    // and URL parsers lower-case it. Answers whether the URL is of this router's scheme; every route whose
    // path equals the URL's path runs, in registration order, and is answered on its own.
    bool handle(const QString& url) const;

private:
    // Success with the items to append, or the failure.
    using RouteAnswer = std::variant<QueryItems, Error>;

    struct Route {
        QString path;
        std::function<RouteAnswer(const QueryItems&)> answer;
    };

    struct Callbacks {
        std::optional<QUrl> success;
        std::optional<QUrl> error;
    };

    template <typename Handler, typename... Input>
    static RouteAnswer run(const Handler& handler, const Input&... input);
    static RouteAnswer answerFrom(std::optional<Error> failure);
    template <QueryItemEncodable Output>
    static RouteAnswer answerFrom(const Output& output);
    template <QueryItemEncodable Output>
    static RouteAnswer answerFrom(const std::variant<Output, Error>& result);

    void addRoute(const QString& path, std::function<RouteAnswer(const QueryItems&)> answer);
    Callbacks callbacksFrom(const QueryItems& items) const;
    std::optional<QUrl> usableCallback(const std::optional<QString>& text, const char* itemName) const;
    void answer(const RouteAnswer& routeAnswer, const Callbacks& callbacks) const;
    void answerError(const Error& error, const Callbacks& callbacks) const;
    std::optional<Error> open(const QUrl& url, const char* itemName) const;

    QString m_scheme;
    URLOpener m_openURL;
    ErrorHandler m_errorHandler;
    QList<Route> m_routes;
};

template <QueryItemRecord Input, typename Handler>
requires std::invocable<const Handler&, const Input&>
void URLSchemeRouter::route(const QString& path, Handler handler) {
    addRoute(path, [handler = std::move(handler)](const QueryItems& items) -> RouteAnswer {
        auto decoded = decodeQueryItems<Input>(items);
        if (const auto* failure = std::get_if<QueryItemDecodingError>(&decoded)) {
            return urlSchemeRouterDecodingError(*failure);
        }
        return run(handler, std::get<Input>(decoded));
    });
}

template <typename Handler>
requires std::invocable<const Handler&>
void URLSchemeRouter::route(const QString& path, Handler handler) {
    addRoute(path, [handler = std::move(handler)](const QueryItems&) -> RouteAnswer { return run(handler); });
}

template <typename Handler, typename... Input>
URLSchemeRouter::RouteAnswer URLSchemeRouter::run(const Handler& handler, const Input&... input) {
    if constexpr (std::is_void_v<std::invoke_result_t<const Handler&, const Input&...>>) {
        std::invoke(handler, input...);
        return QueryItems();
    } else {
        return answerFrom(std::invoke(handler, input...));
    }
}

template <QueryItemEncodable Output>
URLSchemeRouter::RouteAnswer URLSchemeRouter::answerFrom(const Output& output) {
    return encodeQueryItems(output);
}

template <QueryItemEncodable Output>
URLSchemeRouter::RouteAnswer URLSchemeRouter::answerFrom(const std::variant<Output, Error>& result) {
    if (const auto* failure = std::get_if<Error>(&result)) {
        return *failure;
    }
    return encodeQueryItems(std::get<Output>(result));
}
