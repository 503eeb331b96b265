#include "SecurityScopedAccess.h"

#include <memory>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Plinth/CustomProtocols/SharedInstance.h"

namespace Platform {

namespace {

// Never destroyed: scoped accesses held by other shared objects stop in their destructors, which may run at
// exit after this slot's would have.
SharedInstance<SecurityScopedAccess>& sharedSlot() {
    static auto* instance = new SharedInstance<SecurityScopedAccess>;
    return *instance;
}

QString keyOf(const QString& path) {
    return QDir::cleanPath(QDir(path).absolutePath());
}

} // namespace

SecurityScopedAccess& SecurityScopedAccess::shared() {
    return *sharedSlot().get([] { return std::make_unique<SecurityScopedAccess>(); });
}

void SecurityScopedAccess::resetSharedForTesting() {
    sharedSlot().set(std::make_unique<SecurityScopedAccess>());
}

bool SecurityScopedAccess::start(const QString& path) {
    const QByteArray nativePath = QFile::encodeName(path);
    // A folder must also be searchable to be listed.
    const int mode = QFileInfo(path).isDir() ? (R_OK | X_OK) : R_OK;
    if (path.isEmpty() || ::access(nativePath.constData(), mode) != 0) {
        return false;
    }
    const QMutexLocker lock(&m_mutex);
    ++m_starts;
    ++m_active[keyOf(path)];
    return true;
}

void SecurityScopedAccess::stop(const QString& path) {
    const QMutexLocker lock(&m_mutex);
    ++m_stops;
    const QString key = keyOf(path);
    if (m_active.value(key) > 0) {
        --m_active[key];
    }
}

int SecurityScopedAccess::startCount() const {
    const QMutexLocker lock(&m_mutex);
    return m_starts;
}

int SecurityScopedAccess::stopCount() const {
    const QMutexLocker lock(&m_mutex);
    return m_stops;
}

int SecurityScopedAccess::activeCount(const QString& path) const {
    const QMutexLocker lock(&m_mutex);
    return m_active.value(keyOf(path));
}

} // namespace Platform
