#pragma once

#include <QString>

namespace Platform::Sharing {

// Shows a file to the user in their file manager, selected where the file manager can.
class FileRevealer {
public:
    virtual ~FileRevealer() = default;

    virtual void reveal(const QString& filePath) = 0;
};

} // namespace Platform::Sharing
