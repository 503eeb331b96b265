/*
 * Maps the query item names "x-success" and "x-error" to optional text members, which stay text
 * here and are not parsed into URLs.
 */
#pragma once

#include <optional>

#include <QString>

#include "URLSchemeRouter/QueryItemCoding.h"

// The callback addresses an x-callback-url request may carry.
struct XCallback {
    std::optional<QString> xSuccess;
    std::optional<QString> xError;

    static constexpr auto queryItemFields() {
        return std::tuple{QueryItemField{"x-success", &XCallback::xSuccess},
                          QueryItemField{"x-error", &XCallback::xError}};
    }
};
