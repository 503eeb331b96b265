/*
 * Appends each path exactly as given, in call order, duplicates included.
 */
#include "RecordingFileRevealer.h"

namespace Platform::Sharing {

void RecordingFileRevealer::reveal(const QString& filePath) {
    m_revealedPaths.append(filePath);
}

} // namespace Platform::Sharing
