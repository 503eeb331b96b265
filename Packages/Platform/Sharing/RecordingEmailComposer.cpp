/*
 * Appends each draft in call order while set as available; otherwise composing returns false and
 * the draft is not kept.
 */
#include "RecordingEmailComposer.h"

namespace Platform::Sharing {

RecordingEmailComposer::RecordingEmailComposer(bool available)
    : m_available(available) {}

bool RecordingEmailComposer::isAvailable() const {
    return m_available;
}

bool RecordingEmailComposer::compose(const EmailDraft& draft) {
    if (!m_available) {
        return false;
    }
    m_drafts.append(draft);
    return true;
}

} // namespace Platform::Sharing
