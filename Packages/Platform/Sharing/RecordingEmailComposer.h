#pragma once

#include <QList>

#include "Platform/Sharing/EmailComposer.h"

namespace Platform::Sharing {

// Test double: keeps every draft; can play a system without a mail service.
class RecordingEmailComposer : public EmailComposer {
public:
    explicit RecordingEmailComposer(bool available = true);

    bool isAvailable() const override;
    bool compose(const EmailDraft& draft) override;

    QList<EmailDraft> drafts() const { return m_drafts; }

private:
    bool m_available;
    QList<EmailDraft> m_drafts;
};

} // namespace Platform::Sharing
