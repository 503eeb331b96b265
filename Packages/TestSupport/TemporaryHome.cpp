/*
 * Builds a private folder tree under the system's temporary folder and points HOME and the XDG
 * variables at it. The listener puts a new instance into one process-wide slot when a test starts
 * and empties it when the test ends; currentHome() reads that slot. Destruction removes the tree
 * but leaves the variables as they are, until the next instance overwrites them.
 */
#include "TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace TestSupport {

namespace {

std::unique_ptr<TemporaryHome>& currentHomeSlot() {
    static std::unique_ptr<TemporaryHome> home;
    return home;
}

// The permissions apply to the last folder of the path only; parents made on the way, such as
// ".local", keep the defaults.
void makeFolder(const QString& path, QFile::Permissions permissions) {
    QDir().mkpath(path);
    QFile::setPermissions(path, permissions);
}

} // namespace

TemporaryHome::TemporaryHome()
    : m_root(QDir::tempPath() + QStringLiteral("/quillet-test-XXXXXX")) {
    const auto owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    makeFolder(home(), owner);
    makeFolder(configHome(), owner);
    makeFolder(dataHome(), owner);
    makeFolder(stateHome(), owner);
    makeFolder(cacheHome(), owner);
    makeFolder(runtimeDir(), owner);
    makeFolder(home() + QStringLiteral("/Desktop"), owner);

    qputenv("HOME", home().toUtf8());
    qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
    qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    qputenv("XDG_STATE_HOME", stateHome().toUtf8());
    qputenv("XDG_CACHE_HOME", cacheHome().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtimeDir().toUtf8());
    // Neither system folder is created here, so lookups that fall through to them find none of the
    // machine's own files.
    qputenv("XDG_DATA_DIRS", (path() + QStringLiteral("/system-data")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", (path() + QStringLiteral("/system-config")).toUtf8());
    qputenv("XDG_DESKTOP_DIR", (home() + QStringLiteral("/Desktop")).toUtf8());
}

TemporaryHome::~TemporaryHome() = default;

QString TemporaryHome::path() const {
    return m_root.path();
}

QString TemporaryHome::home() const {
    return path() + QStringLiteral("/home");
}

QString TemporaryHome::configHome() const {
    return home() + QStringLiteral("/.config");
}

QString TemporaryHome::dataHome() const {
    return home() + QStringLiteral("/.local/share");
}

QString TemporaryHome::stateHome() const {
    return home() + QStringLiteral("/.local/state");
}

QString TemporaryHome::cacheHome() const {
    return home() + QStringLiteral("/.cache");
}

QString TemporaryHome::runtimeDir() const {
    return path() + QStringLiteral("/runtime");
}

TemporaryHome& currentHome() {
    auto& slot = currentHomeSlot();
    // Covers callers that run while no listener has filled the slot.
    if (!slot) {
        slot = std::make_unique<TemporaryHome>();
    }
    return *slot;
}

void TemporaryHomeListener::OnTestStart(const ::testing::TestInfo&) {
    // The new home is built before the assignment drops any old one, so the variables end up
    // naming the new tree.
    currentHomeSlot() = std::make_unique<TemporaryHome>();
}

void TemporaryHomeListener::OnTestEnd(const ::testing::TestInfo&) {
    currentHomeSlot().reset();
}

} // namespace TestSupport
