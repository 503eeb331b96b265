#pragma once

#include <QList>
#include <QMutex>

#include "Platform/Workspace/URLOpener.h"

namespace Platform {

// An opener for tests: remembers every address it is asked to open and answers as told.
class RecordingURLOpener : public URLOpener {
public:
    bool open(const QUrl& url) override;

    QList<QUrl> openedURLs() const;
    void setAccepts(bool accepts);

private:
    mutable QMutex m_mutex;
    QList<QUrl> m_opened;
    bool m_accepts = true;
};

} // namespace Platform
