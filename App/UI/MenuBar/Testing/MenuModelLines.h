#pragma once

#include <QString>
#include <QStringList>

#include "Platform/StatusItem/MenuModel.h"

namespace MenuBarTesting {

// The menu as lines a test compares whole: "[Title]" for a section header, followed by the section's
// items indented by two spaces; "Title ▸" for a submenu, followed by its items indented likewise;
// "(Text)" for a text; "---" for a separator; "Title" for a command, "Title [Ctrl+Q]" with its shortcut.
QStringList menuLines(const Platform::MenuModel& model);

// The first command with that title, searching sections and submenus in order; nullptr when there is none.
const Platform::MenuCommand* findCommand(const Platform::MenuModel& model, const QString& title);

// Every command, in menu order, sections and submenus included.
std::vector<const Platform::MenuCommand*> allCommands(const Platform::MenuModel& model);

// Chooses the command with that title; fails the test when there is none.
void choose(const Platform::MenuModel& model, const QString& title);

} // namespace MenuBarTesting
