#pragma once

#include <optional>

#include "Plinth/CustomProtocols/Error.h"

// The state of the Shortcuts-folder grant as the setup flow and the permission checks read it.
class SecurityScopedFolderBookmarkStatus {
public:
    enum class Kind { error, none, granted };

    static SecurityScopedFolderBookmarkStatus none() {
        return SecurityScopedFolderBookmarkStatus(Kind::none, {});
    }
    static SecurityScopedFolderBookmarkStatus granted() {
        return SecurityScopedFolderBookmarkStatus(Kind::granted, {});
    }
    static SecurityScopedFolderBookmarkStatus error(Error error) {
        return SecurityScopedFolderBookmarkStatus(Kind::error, std::move(error));
    }

    Kind kind() const { return m_kind; }
    bool isGranted() const { return m_kind == Kind::granted; }
    // The error the user must see; only for Kind::error.
    const std::optional<Error>& underlyingError() const { return m_error; }

    bool operator==(const SecurityScopedFolderBookmarkStatus& other) const = default;

private:
    SecurityScopedFolderBookmarkStatus(Kind kind, std::optional<Error> error)
        : m_kind(kind)
        , m_error(std::move(error)) {}

    Kind m_kind;
    std::optional<Error> m_error;
};
