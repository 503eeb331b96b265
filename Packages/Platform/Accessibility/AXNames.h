#pragma once

#include <QString>

namespace Platform {

// The attribute names the Accessibility layer answers.
namespace AXAttribute {
inline const QString focusedWindow = QStringLiteral("AXFocusedWindow");
inline const QString title = QStringLiteral("AXTitle");
inline const QString document = QStringLiteral("AXDocument");
inline const QString identifier = QStringLiteral("AXIdentifier");
inline const QString fullScreenButton = QStringLiteral("AXFullScreenButton");
inline const QString position = QStringLiteral("AXPosition");
inline const QString size = QStringLiteral("AXSize");
} // namespace AXAttribute

// The notifications an observer can register for.
namespace AXNotification {
inline const QString focusedWindowChanged = QStringLiteral("AXFocusedWindowChanged");
inline const QString titleChanged = QStringLiteral("AXTitleChanged");
} // namespace AXNotification

} // namespace Platform
