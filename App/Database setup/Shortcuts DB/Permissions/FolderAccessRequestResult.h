#pragma once

#include <optional>

#include "SecurityScopedFolderBookmarkError.h"

// The answer to a request for folder access: granted, or the error that stopped it.
struct FolderAccessRequestResult {
    std::optional<SecurityScopedFolderBookmarkError> failure;

    bool isGranted() const { return !failure; }
    bool operator==(const FolderAccessRequestResult& other) const = default;
};
