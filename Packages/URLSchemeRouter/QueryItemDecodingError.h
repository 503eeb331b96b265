#pragma once

#include <QStringList>

// Why a record could not be read from query items, and where: the coding path names the keys leading to
// the value (for a flat record, just the parameter's name).
struct QueryItemDecodingError {
    enum class Kind {
        // The item is there, but its text is not a value of the field's type.
        TypeMismatch,
        // The item is there without a value, and the field's type needs one.
        ValueNotFound,
        // A required field has no item.
        KeyNotFound,
    };

    Kind kind;
    QStringList codingPath;

    bool operator==(const QueryItemDecodingError& other) const = default;
};
