#pragma once

#include "Platform/Sharing/EmailComposer.h"

namespace Platform::Sharing {

// Hands the draft to xdg-email, found on PATH, as an argument list (no shell ever sees the texts).
class XdgEmailComposer : public EmailComposer {
public:
    bool isAvailable() const override;
    bool compose(const EmailDraft& draft) override;

    // xdg-email [--subject <subject>] [--attach <file>]… <address>…
    static QStringList arguments(const EmailDraft& draft);
};

} // namespace Platform::Sharing
