/*
 * Turns a draft into xdg-email arguments and starts the program without waiting for it, so true
 * means only that it was started.
 */
#include "XdgEmailComposer.h"

#include <QProcess>
#include <QStandardPaths>

namespace Platform::Sharing {

namespace {

// Searched anew on each call, so a changed PATH counts at once; empty when nothing is found.
QString program() {
    return QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
}

} // namespace

bool XdgEmailComposer::isAvailable() const {
    return !program().isEmpty();
}

bool XdgEmailComposer::compose(const EmailDraft& draft) {
    const QString path = program();
    if (path.isEmpty()) {
        return false;
    }
    // Detached: depending on the desktop, xdg-email waits until the mail program closes.
    return QProcess::startDetached(path, arguments(draft));
}

QStringList XdgEmailComposer::arguments(const EmailDraft& draft) {
    QStringList arguments;
    if (!draft.subject.isEmpty()) {
        arguments << QStringLiteral("--subject") << draft.subject;
    }
    for (const QString& attachment : draft.attachments) {
        arguments << QStringLiteral("--attach") << attachment;
    }
    // Addresses take no option and go last; empty ones are dropped so that no blank argument is
    // passed.
    for (const QString& recipient : draft.recipients) {
        if (!recipient.isEmpty()) {
            arguments << recipient;
        }
    }
    return arguments;
}

} // namespace Platform::Sharing
