import QtQuick
import QtQuick.Controls

// A button that is the prominent one of its view while `highlighted`, as a dialog's default button: filled
// with the desktop's accent colour, its text in the colour drawn on it. The style draws a prominent button
// with the frame it draws around a focused one, so it read as focused; the window's focus ring stays the one
// sign of the keyboard focus.
Button {
    id: control

    palette.button: highlighted ? desktop.highlight : desktop.button
    palette.buttonText: highlighted ? desktop.highlightedText : desktop.buttonText

    SystemPalette {
        id: desktop

        colorGroup: control.enabled ? SystemPalette.Active : SystemPalette.Disabled
    }
}
