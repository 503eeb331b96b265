#pragma once

#include <memory>

#include "Concurrency/Task.h"

namespace Platform {

class FileEventMonitor;
class UserDefaults;

// Keeps a file-backed suite in step with its file while other programs change it (by hand, or a second
// program of ours): each write, replacement or removal of the file rereads it, so the keys that changed are
// notified in this process. The folder is watched, since writers replace the file by renaming another onto
// it. Main thread only.
class UserDefaultsFileWatcher {
public:
    // Watches from now on; a folder that cannot be watched is logged and nothing is watched.
    explicit UserDefaultsFileWatcher(std::shared_ptr<UserDefaults> defaults);
    ~UserDefaultsFileWatcher();

    UserDefaultsFileWatcher(const UserDefaultsFileWatcher&) = delete;
    UserDefaultsFileWatcher& operator=(const UserDefaultsFileWatcher&) = delete;

private:
    std::unique_ptr<FileEventMonitor> m_monitor;
    Concurrency::Task<void> m_rereading;
};

} // namespace Platform
