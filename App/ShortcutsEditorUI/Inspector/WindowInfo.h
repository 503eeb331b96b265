#pragma once

#include <optional>

#include <QString>

// The focused Shortcuts window as the Accessibility interface reports it. The identifier is that of the
// workflow being edited; the panel is shown exactly while the window can go full screen (an editor window).
struct WindowInfo {
    QString title;
    std::optional<QString> identifier;
    bool hasFullscreenButton = false;

    // The application has no focused window: none is open, or none of its windows has the keyboard.
    static WindowInfo noFocusedWindow() { return {QStringLiteral("No Focused Window"), std::nullopt, false}; }

    bool operator==(const WindowInfo& other) const = default;
};
