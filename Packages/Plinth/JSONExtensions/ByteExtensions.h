#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

// The bytes read as UTF-8 text; nothing when they are not valid UTF-8.
std::optional<QString> utf8String(const QByteArray& data);
