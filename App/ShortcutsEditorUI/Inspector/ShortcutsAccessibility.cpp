/*
 * Reads single attributes of Accessibility elements and finds the running Shortcuts app. Each
 * reader makes one fresh query and converts the reply to the type its attribute carries, keeping
 * nothing between calls, so two reads may describe different moments. focusedWindow takes the
 * application's element and yields a window element that the other readers accept.
 */
#include "ShortcutsAccessibility.h"

#include "Platform/Accessibility/AXNames.h"
#include "Platform/Workspace/Workspace.h"

using Platform::Accessibility;
using Platform::AXUIElement;

namespace ShortcutsAccessibility {

std::optional<AXUIElement> focusedWindow(Accessibility& accessibility, const AXUIElement& application) {
    return accessibility.copyAttributeValue(application, Platform::AXAttribute::focusedWindow).element();
}

std::optional<QString> title(Accessibility& accessibility, const AXUIElement& element) {
    return accessibility.copyAttributeValue(element, Platform::AXAttribute::title).text();
}

std::optional<QString> document(Accessibility& accessibility, const AXUIElement& element) {
    return accessibility.copyAttributeValue(element, Platform::AXAttribute::document).text();
}

std::optional<QString> identifier(Accessibility& accessibility, const AXUIElement& element) {
    return accessibility.copyAttributeValue(element, Platform::AXAttribute::identifier).text();
}

std::optional<QPointF> position(Accessibility& accessibility, const AXUIElement& element) {
    return accessibility.copyAttributeValue(element, Platform::AXAttribute::position).point();
}

std::optional<QSizeF> size(Accessibility& accessibility, const AXUIElement& element) {
    return accessibility.copyAttributeValue(element, Platform::AXAttribute::size).size();
}

// Only the attribute's presence counts, and the button itself is not returned. A failed read also
// gives false, so false does not prove that the window lacks one.
bool hasFullScreenButton(Accessibility& accessibility, const AXUIElement& element) {
    return accessibility.copyAttributeValue(element, Platform::AXAttribute::fullScreenButton).hasValue();
}

std::optional<Platform::RunningApplication> runningShortcutsApp(const Platform::Workspace& workspace) {
    // With several matching instances, the first in the workspace's order wins.
    for (const Platform::RunningApplication& application : workspace.runningApplications()) {
        if (application.bundleIdentifier == bundleIdentifier) {
            return application;
        }
    }
    return std::nullopt;
}

} // namespace ShortcutsAccessibility
