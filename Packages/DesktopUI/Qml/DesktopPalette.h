#pragma once

#include <QColor>
#include <QList>
#include <QPalette>

class QQuickWindow;

// The one palette every window draws with, controls and text alike: the desktop's, with its secondary text
// and links made readable on its backgrounds. Main thread.
class DesktopPalette {
public:
    DesktopPalette() = delete;

    // The least contrast of secondary text and links against the window and field backgrounds.
    static constexpr double minimumTextContrast = 4.5;
    // The least contrast of disabled text: fainter than enabled text, yet legible.
    static constexpr double minimumDisabledTextContrast = 3.0;

    // How far apart two colours are as the eye sees them, from 1 (equal) to 21 (black on white); a
    // translucent foreground is seen over the background.
    static double contrast(const QColor& foreground, const QColor& background);
    // The palette with the placeholder (secondary) text and link colours of its active and inactive groups
    // moved towards its text colour until they reach minimumTextContrast on the window and base colours, and
    // its disabled text moved towards the enabled text until it reaches minimumDisabledTextContrast.
    static QPalette readable(const QPalette& palette);
    // The colour moved towards the group's text colour until it reaches minimumTextContrast on the window and
    // base colours, bare and with each tint laid over them; the text colour itself at worst.
    static QColor readableOn(const QPalette& palette, QPalette::ColorGroup group, const QColor& colour,
                             const QList<QColor>& tints = {});
    // Whether its windows are dark: the text is lighter than the window.
    static bool isDark(const QPalette& palette);
    // Makes the readable form of the application's palette the application's own and gives it to every Qt
    // Quick window as it is shown, so Qt Quick Controls, SystemPalette and widgets all read the same
    // colours. Idempotent.
    static void apply();
    // Gives the window, and so every control in it, the application's palette.
    static void applyTo(QQuickWindow& window);
    // Gives the object with a Qt Quick palette (a popup) the application's palette, every group and role.
    static void applyTo(QObject& paletteHolder);
};
