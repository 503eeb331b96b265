/*
 * Runs the save and the window's dismissal as one coroutine, with two flags that tell the footer
 * how it stands. A button press starts a task that enters acknowledge(), which awaits the save and
 * then either dismisses or raises the failure flag. The setters signal only real changes, so
 * bindings are not woken for nothing.
 */
#include "ChangelogWindowPresentation.h"

#include <exception>
#include <utility>

#include <QPointer>

#include "Concurrency/MainThread.h"

ChangelogWindowPresentation::ChangelogWindowPresentation(MarkAsReadOperation markAsReadOperation,
                                                         std::function<void()> dismiss, QObject* parent)
    : QObject(parent)
    , m_markAsReadOperation(std::move(markAsReadOperation))
    , m_dismiss(std::move(dismiss)) {}

Concurrency::Task<void> ChangelogWindowPresentation::acknowledge() {
    // Set before the first suspension, this flag turns away a second press while the save is
    // pending.
    if (m_isAcknowledging) {
        co_return;
    }
    setAcknowledging(true);
    setAcknowledgementFailed(false);
    bool succeeded = true;
    try {
        co_await m_markAsReadOperation();
    } catch (...) {
        // The footer shows its fixed text; the error itself tells the user nothing more.
        succeeded = false;
    }
    if (succeeded) {
        m_dismiss();
    } else {
        setAcknowledgementFailed(true);
    }
    setAcknowledging(false);
}

void ChangelogWindowPresentation::startAcknowledging() {
    // The task may run after the window's object is gone; the QPointer is then null and the press
    // does nothing.
    QPointer<ChangelogWindowPresentation> self(this);
    auto press = [self]() -> Concurrency::Task<void> {
        if (self) {
            co_await self->acknowledge().boundTo(self.data());
        }
    };
    Concurrency::mainThreadTask(std::move(press));
}

void ChangelogWindowPresentation::setAcknowledging(bool value) {
    if (m_isAcknowledging != value) {
        m_isAcknowledging = value;
        emit isAcknowledgingChanged();
    }
}

void ChangelogWindowPresentation::setAcknowledgementFailed(bool value) {
    if (m_acknowledgementFailed != value) {
        m_acknowledgementFailed = value;
        emit acknowledgementFailedChanged();
    }
}
