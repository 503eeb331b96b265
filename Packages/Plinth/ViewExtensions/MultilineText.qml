import QtQuick
import QtQuick.Controls

// Text that wraps onto as many lines as it needs instead of being cut.
Label {
    wrapMode: Text.Wrap
    elide: Text.ElideNone
}
