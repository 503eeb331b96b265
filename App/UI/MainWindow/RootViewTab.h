#pragma once

#include <optional>

#include <QList>
#include <QString>

// The main window's tabs, in the order they are shown. Each has a text raw value.
enum class RootViewTab { home, settings, about };

QList<RootViewTab> allRootViewTabs();
QString rawValue(RootViewTab tab);
// No tab for a text that is none of the raw values (compared exactly).
std::optional<RootViewTab> rootViewTabFromRawValue(const QString& rawValue);
