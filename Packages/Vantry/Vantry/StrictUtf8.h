#pragma once

#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// True when the bytes are well-formed UTF-8: no overlong form, no surrogate, nothing above U+10FFFF, no
// sequence cut short or continuation byte on its own.
bool isWellFormedUtf8(QByteArrayView bytes);

// The text the bytes hold, a leading byte-order mark kept as a character; nothing unless well-formed.
std::optional<QString> strictUtf8Text(const QByteArray& bytes);
