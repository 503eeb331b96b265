#pragma once

#include <optional>

#include <QString>

namespace Platform {

// The system-wide clipboard that copy and paste use.
class GeneralPasteboard {
public:
    virtual ~GeneralPasteboard() = default;

    virtual void clearContents() = 0;
    // Puts the text on the clipboard as plain text.
    virtual void setString(const QString& text) = 0;
    // The plain text on the clipboard; none when it holds no text.
    virtual std::optional<QString> string() const = 0;
};

} // namespace Platform
