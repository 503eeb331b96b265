#pragma once

#include <QList>
#include <QMutex>

#include "Platform/Workspace/URLOpener.h"

namespace Platform {

// An opener for tests: remembers every address it is asked to open and answers as told. An address longer
// than the desktop takes is refused as the desktop opener refuses it.
class RecordingURLOpener : public URLOpener {
public:
    std::optional<Error> tryOpen(const QUrl& url) override;

    QList<QUrl> openedURLs() const;
    // false: every address is refused as one no handler took.
    void setAccepts(bool accepts);

private:
    mutable QMutex m_mutex;
    QList<QUrl> m_opened;
    bool m_accepts = true;
};

} // namespace Platform
