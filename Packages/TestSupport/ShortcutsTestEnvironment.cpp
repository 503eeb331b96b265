/*
 * Gives each instance a clean slate of process-wide state: user defaults, scoped-access
 * bookkeeping and the shared Accessibility. Construction and destruction run the same resets, so
 * nothing enters from an earlier test or leaks into a later one. Paths are worked out from the
 * home directory on each call, and the library builder then writes to them.
 */
#include "ShortcutsTestEnvironment.h"

#include <stdexcept>

#include <QDir>

#include "Platform/Bookmarks/Bookmarks.h"
#include "Platform/Bookmarks/SecurityScopedAccess.h"
#include "Platform/UserDefaults/UserDefaults.h"

namespace TestSupport {

namespace {

const QString folderBookmarkKey = QStringLiteral("folderBookmark");

} // namespace

ShortcutsTestEnvironment::ShortcutsTestEnvironment() {
    Platform::UserDefaults::resetStandardForTesting();
    Platform::SecurityScopedAccess::resetSharedForTesting();
    // Trust is granted before the fake becomes the shared instance, so code that looks it up
    // cannot meet it untrusted.
    m_accessibility->setTrusted(true);
    Platform::Accessibility::setShared(m_accessibility);
}

ShortcutsTestEnvironment::~ShortcutsTestEnvironment() {
    Platform::UserDefaults::resetStandardForTesting();
    Platform::SecurityScopedAccess::resetSharedForTesting();
    Platform::Accessibility::setShared(nullptr);
}

QString ShortcutsTestEnvironment::home() const {
    return QDir::homePath();
}

QString ShortcutsTestEnvironment::shortcutsFolder() const {
    return ShortcutsLibraryBuilder::shortcutsFolder(home());
}

QString ShortcutsTestEnvironment::libraryPath() const {
    return ShortcutsLibraryBuilder::libraryPath(home());
}

void ShortcutsTestEnvironment::writeLibrary(const ShortcutsLibraryBuilder& builder,
                                            ShortcutsLibraryBuilder::JournalMode journalMode) const {
    builder.write(libraryPath(), journalMode);
}

void ShortcutsTestEnvironment::storeFolderBookmark() const {
    const auto bookmark = Platform::Bookmarks::create(shortcutsFolder());
    // A failed bookmark throws its error text, which stops the test before it runs without its
    // precondition.
    if (!bookmark.data) {
        throw std::runtime_error(bookmark.error.toStdString());
    }
    Platform::UserDefaults::standard()->set(QString::fromLatin1(bookmark.data->toBase64()),
                                            folderBookmarkKey);
}

// An unset key and a stored empty string both come back empty.
QString ShortcutsTestEnvironment::storedFolderBookmark() const {
    return Platform::UserDefaults::standard()->stringForKey(folderBookmarkKey).value_or(QString());
}

} // namespace TestSupport
