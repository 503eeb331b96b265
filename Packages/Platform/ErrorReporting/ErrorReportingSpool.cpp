/*
 * Keeps envelopes as single files in two subfolders, one for each box. store() writes a file under
 * a name that begins with the time and then trims the box; files() relies on those names to list
 * the oldest first. No index is held in memory, so the folder itself is the only state and reports
 * survive a restart.
 */
#include "ErrorReportingSpool.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "Platform/Files/AtomicFile.h"

namespace Platform::ErrorReporting {

namespace {

const QString fileSuffix = QStringLiteral(".envelope");

} // namespace

Spool::Spool(QString folder)
    : m_folder(std::move(folder)) {}

QString Spool::defaultFolder() {
    QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset variable and an empty one both lead to the default under the home folder.
    if (stateHome.isEmpty()) {
        stateHome = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return stateHome + QStringLiteral("/co.ferrowin.Quillet/error-reports");
}

QString Spool::folder(Box box) const {
    return m_folder + (box == Box::Outbox ? QStringLiteral("/outbox") : QStringLiteral("/local"));
}

bool Spool::store(Box box, const QString& eventId, const QByteArray& envelope) const {
    const QString target = folder(box);
    // A true result from makePrivateFolder() counts as failure here. The parent folder is made
    // before the box inside it.
    if (Files::makePrivateFolder(m_folder) || Files::makePrivateFolder(target)) {
        return false;
    }
    // The time first, so that name order is capture order.
    const QString name = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz")) +
                         QLatin1Char('-') + eventId + fileSuffix;
    // QSaveFile writes under a temporary name and renames on commit(), so files() does not list a
    // half-written envelope.
    QSaveFile file(target + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // Set before the content is written.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (file.write(envelope) != envelope.size() || !file.commit()) {
        return false;
    }
    // The new file counts too: with 52 files and a capacity of 50, indexes 0 and 1, the two
    // oldest, are removed.
    const QStringList stored = files(box);
    for (qsizetype index = 0; index < stored.size() - capacity; ++index) {
        remove(stored[index]);
    }
    return true;
}

QStringList Spool::files(Box box) const {
    const QDir dir(folder(box));
    QStringList paths;
    const QStringList names =
        dir.entryList({QLatin1Char('*') + fileSuffix}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        paths << dir.filePath(name);
    }
    return paths;
}

void Spool::remove(const QString& path) const {
    QFile::remove(path);
}

} // namespace Platform::ErrorReporting
