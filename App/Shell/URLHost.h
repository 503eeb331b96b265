#pragma once

#include <optional>

#include <QString>

namespace URLHost {

// The host exactly as the URL's text spells it; QUrl would lower-case it. None for a URL without one.
std::optional<QString> of(const QString& url);

} // namespace URLHost
