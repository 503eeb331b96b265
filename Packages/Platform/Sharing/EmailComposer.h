#pragma once

#include <QString>
#include <QStringList>

namespace Platform::Sharing {

struct EmailDraft {
    QString subject;
    QStringList recipients;
    // Absolute paths of the files to attach.
    QStringList attachments;
};

// The compose-e-mail sharing service: opens a new message in the user's mail program. Nothing is sent
// until the user sends it.
class EmailComposer {
public:
    virtual ~EmailComposer() = default;

    virtual bool isAvailable() const = 0;
    // False when the mail program could not be started.
    virtual bool compose(const EmailDraft& draft) = 0;
};

} // namespace Platform::Sharing
