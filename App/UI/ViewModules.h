#pragma once

#include <QtQml/qqmlextensionplugin.h>

// The compiled QML modules the windows are built from; the engine loads them when a window first shows.
// Included once by each program that shows Quillet's windows.
Q_IMPORT_QML_PLUGIN(DesktopUIPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_CustomViewsPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_MarkdownExtensionsPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_ViewExtensionsPlugin)
Q_IMPORT_QML_PLUGIN(Platform_HotKeys_RecorderPlugin)
Q_IMPORT_QML_PLUGIN(UI_MainWindow_HomeTabPlugin)
Q_IMPORT_QML_PLUGIN(UI_MainWindow_SettingsTabPlugin)
Q_IMPORT_QML_PLUGIN(UI_MainWindowPlugin)
Q_IMPORT_QML_PLUGIN(Platform_SoftwareUpdate_AlertPlugin)
Q_IMPORT_QML_PLUGIN(Vantry_VantryUIPlugin)
