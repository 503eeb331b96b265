#pragma once

#include <QStringList>

class QObject;

// What of an open Qt Quick Controls dialog is not drawn in the application's palette, or does not read on
// what lies behind it: its frame, title, message, button row and buttons. Empty when every part is right.
// For tests of dialogs on light and dark desktops.
QStringList dialogPaletteFaults(QObject& dialog);
