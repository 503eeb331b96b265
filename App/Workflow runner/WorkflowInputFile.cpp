/*
 * Keeps one workflow input on disk in a new folder of its own. write() makes the folder, then the
 * file, and gives back either an object that remembers both paths or an Error. No destructor
 * deletes anything, so both stay until remove() is called.
 */
#include "WorkflowInputFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include <QFile>
#include <QUuid>

#include "AtomicFile.h"

namespace {

Error fileError(const QString& reason) {
    return Error(QStringLiteral("FileError"), 0, reason);
}

} // namespace

WorkflowInputFile::WorkflowInputFile(QString folder, QString path)
    : m_folder(std::move(folder))
    , m_path(std::move(path)) {}

std::variant<WorkflowInputFile, Error> WorkflowInputFile::write(const QString& temporaryFolder,
                                                                const QString& text) {
    // mkdtemp creates the folder exclusively with mode 0700, so nobody can plant or read the file.
    QByteArray folder = QFile::encodeName(temporaryFolder) + "/quillet-input-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) {
        return fileError(QStringLiteral("Unable to create a private folder in %1: %2")
                             .arg(temporaryFolder, QString::fromLocal8Bit(std::strerror(errno))));
    }
    // mkdtemp has overwritten the six X's in the buffer, so the folder's real name has to be read
    // back from it.
    const QString folderPath = QFile::decodeName(folder);
    const QString path = folderPath + QLatin1Char('/') +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                         QStringLiteral(".txt");
    // A value here means failure; the new folder is then deleted again, since the caller gets no
    // object to remove it with.
    if (const auto failure = Platform::Files::writeAtomically(path, text.toUtf8(), 0600)) {
        ::rmdir(folder.constData());
        return fileError(*failure);
    }
    return WorkflowInputFile(folderPath, path);
}

void WorkflowInputFile::remove() const {
    // The file goes first, because rmdir only deletes an empty folder.
    QFile::remove(m_path);
    ::rmdir(QFile::encodeName(m_folder).constData());
}
