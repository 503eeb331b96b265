#pragma once

#include "Platform/Workspace/ProcessInspector.h"

namespace Platform {

// Reads processes through /proc: their starting environment and their executable.
class ProcFileSystem : public ProcessInspector {
public:
    explicit ProcFileSystem(QString root = QStringLiteral("/proc"));

    std::optional<QString> environmentValue(qint64 processIdentifier, const QString& name) const override;
    QString executableName(qint64 processIdentifier) const override;

private:
    QString processFolder(qint64 processIdentifier) const;

    QString m_root;
};

} // namespace Platform
