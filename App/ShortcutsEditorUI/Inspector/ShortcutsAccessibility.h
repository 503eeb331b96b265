#pragma once

#include <optional>

#include <QPointF>
#include <QSizeF>
#include <QString>

#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Workspace/RunningApplication.h"

namespace Platform {
class Workspace;
}

// The small Accessibility reads the editor companion makes of the Shortcuts app, and the lookup of the
// app itself. None of them logs: a failed read is simply absent.
namespace ShortcutsAccessibility {

// Exact case: only this application is the Shortcuts editor.
inline const QString bundleIdentifier = QStringLiteral("com.apple.shortcuts");

std::optional<Platform::AXUIElement> focusedWindow(Platform::Accessibility& accessibility,
                                                   const Platform::AXUIElement& application);
// Text attributes, untrimmed; empty text is returned as empty.
std::optional<QString> title(Platform::Accessibility& accessibility, const Platform::AXUIElement& element);
std::optional<QString> document(Platform::Accessibility& accessibility, const Platform::AXUIElement& element);
std::optional<QString> identifier(Platform::Accessibility& accessibility,
                                  const Platform::AXUIElement& element);
// Top-left origin of the first screen, y downward.
std::optional<QPointF> position(Platform::Accessibility& accessibility, const Platform::AXUIElement& element);
std::optional<QSizeF> size(Platform::Accessibility& accessibility, const Platform::AXUIElement& element);
bool hasFullScreenButton(Platform::Accessibility& accessibility, const Platform::AXUIElement& element);

// The first running application that is the Shortcuts app.
std::optional<Platform::RunningApplication> runningShortcutsApp(const Platform::Workspace& workspace);

} // namespace ShortcutsAccessibility
