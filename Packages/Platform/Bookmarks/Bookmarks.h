#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

// Bookmarks of files and folders that outlive the process: the bookmark data records the item's path,
// device and inode, so that a later resolve notices when the path has come to hold another item (the
// folder was deleted and made again, or replaced by a move): such a bookmark is stale.
namespace Platform::Bookmarks {

struct CreateResult {
    std::optional<QByteArray> data;
    QString error;
};

struct ResolveResult {
    // The absolute path of the bookmarked item; absent when resolving failed.
    std::optional<QString> path;
    bool isStale = false;
    QString error;
};

// Fails when nothing exists at the path.
CreateResult create(const QString& path);
// Fails when the data is no bookmark or nothing exists at the recorded path any more.
ResolveResult resolve(const QByteArray& data);

} // namespace Platform::Bookmarks
