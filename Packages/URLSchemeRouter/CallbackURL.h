#pragma once

#include <optional>

#include <QUrl>

#include "URLSchemeRouter/QueryItem.h"

// Building the URLs a router answers with.
namespace CallbackURL {

// The callback URL with the items appended after the query items it already has; its own items keep
// their encoding and its fragment stays. Without items to append the URL is returned unchanged (no
// stray "?"). Nothing when the result is not a valid URL.
std::optional<QUrl> appendingQueryItems(const QUrl& callback, const QueryItems& items);

} // namespace CallbackURL
