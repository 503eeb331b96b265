import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Text across the whole width, aligned to the leading edge, wrapping onto as many lines as it needs.
Label {
    Layout.fillWidth: true
    horizontalAlignment: Text.AlignLeft
    wrapMode: Text.Wrap
    elide: Text.ElideNone
}
