#include "FileEventMonitor.h"

#include "Platform/FileEvents/InotifyFileEventMonitor.h"

namespace Platform {

namespace {

FileEventMonitor::Factory& factorySlot() {
    static FileEventMonitor::Factory factory;
    return factory;
}

} // namespace

FileEventMonitor::~FileEventMonitor() = default;

std::unique_ptr<FileEventMonitor> FileEventMonitor::make(const QString& folder) {
    if (const auto& factory = factorySlot()) {
        return factory(folder);
    }
    return std::make_unique<InotifyFileEventMonitor>(folder);
}

void FileEventMonitor::setFactory(Factory factory) {
    factorySlot() = std::move(factory);
}

} // namespace Platform
