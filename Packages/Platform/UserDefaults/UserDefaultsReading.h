#pragma once

#include <optional>

#include <QString>
#include <QVariant>

// How a stored value reads as another type, following the platform's rules for user defaults.
// An absent value is std::nullopt.
namespace Platform::UserDefaultsReading {

// A Boolean as itself; a number is true when it is not 0; text is true when it is "1" or, ignoring case,
// "YES" or "true". Everything else, and nothing, is false.
bool toBool(const std::optional<QVariant>& value);

// A number (reals rounded toward zero, clamped to the range), a Boolean as 1 or 0, text holding a number;
// everything else is 0.
qint64 toInteger(const std::optional<QVariant>& value);

// A number, a Boolean as 1 or 0, text holding a number; everything else is 0.
double toDouble(const std::optional<QVariant>& value);

// Text as itself; a number or a Boolean rendered as text ("42", "2.5", "1"); everything else is none.
std::optional<QString> toText(const std::optional<QVariant>& value);

} // namespace Platform::UserDefaultsReading
