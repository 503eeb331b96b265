#pragma once

#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

#include <QString>

namespace Platform {

// The per-user folder that holds the application's sockets and pasteboard files:
// $XDG_RUNTIME_DIR/<name>, or $XDG_CACHE_HOME/<name> when the session has no runtime folder.
class PrivateRuntimeFolder {
public:
    static QString path(const QString& name);

    // Creates the folder with mode 0700 when missing and checks it. A folder that is a link, belongs to
    // another user or that others may enter is refused (and logged), never repaired: someone else may
    // have prepared it.
    static std::optional<QString> prepare(const QString& name);

    // What is wrong with a folder of this status for the user, or nothing.
    static std::optional<QString> problem(const struct stat& status, uid_t user);
};

} // namespace Platform
