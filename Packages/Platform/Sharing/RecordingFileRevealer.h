#pragma once

#include <QStringList>

#include "Platform/Sharing/FileRevealer.h"

namespace Platform::Sharing {

// Test double: keeps the paths it was asked to reveal.
class RecordingFileRevealer : public FileRevealer {
public:
    void reveal(const QString& filePath) override;

    QStringList revealedPaths() const { return m_revealedPaths; }

private:
    QStringList m_revealedPaths;
};

} // namespace Platform::Sharing
