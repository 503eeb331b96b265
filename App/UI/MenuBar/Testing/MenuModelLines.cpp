/*
 * Flattens a menu model for tests, either into indented lines of text or into pointers to its
 * commands, and runs a command found by its title. Both walks go depth first through sections and
 * submenus, so their results keep the order in which the items are shown. The pointers lead into
 * the model passed in, which must outlive them.
 */
#include "MenuModelLines.h"

#include <gtest/gtest.h>

namespace MenuBarTesting {

namespace {

// Joins several lambdas into one visitor for std::visit. An item type that none of them accepts is
// a compile error, so the lines cannot silently leave one out.
template <class... Visitors>
struct Overloaded : Visitors... {
    using Visitors::operator()...;
};

void addLines(QStringList& lines, const std::vector<Platform::MenuItem>& items, const QString& indent) {
    const QString nested = indent + QStringLiteral("  ");
    for (const Platform::MenuItem& item : items) {
        std::visit(
            Overloaded{
                [&](const Platform::MenuCommand& command) {
                    // Only a command with a key equivalent gets the bracketed part.
                    lines.push_back(indent +
                                    (command.keyEquivalent
                                         ? QStringLiteral("%1 [%2]").arg(
                                               command.title, command.keyEquivalent->keySequence().toString())
                                         : command.title));
                },
                [&](const Platform::MenuText& text) {
                    lines.push_back(indent + QStringLiteral("(%1)").arg(text.text));
                },
                [&](const Platform::MenuSeparator&) { lines.push_back(indent + QStringLiteral("---")); },
                [&](const Platform::MenuSubmenu& submenu) {
                    lines.push_back(indent + submenu.title + QStringLiteral(" ▸"));
                    addLines(lines, submenu.items, nested);
                },
                [&](const Platform::MenuSection& section) {
                    lines.push_back(indent + QStringLiteral("[%1]").arg(section.title));
                    addLines(lines, section.items, nested);
                },
            },
            item.content);
    }
}

void addCommands(std::vector<const Platform::MenuCommand*>& commands,
                 const std::vector<Platform::MenuItem>& items) {
    for (const Platform::MenuItem& item : items) {
        // Texts and separators are passed over. Unlike the visitor above, this chain compiles even
        // if an item type holding further items is left out.
        if (const auto* command = std::get_if<Platform::MenuCommand>(&item.content)) {
            commands.push_back(command);
        } else if (const auto* submenu = std::get_if<Platform::MenuSubmenu>(&item.content)) {
            addCommands(commands, submenu->items);
        } else if (const auto* section = std::get_if<Platform::MenuSection>(&item.content)) {
            addCommands(commands, section->items);
        }
    }
}

} // namespace

QStringList menuLines(const Platform::MenuModel& model) {
    QStringList lines;
    addLines(lines, model, QString());
    return lines;
}

const Platform::MenuCommand* findCommand(const Platform::MenuModel& model, const QString& title) {
    // When two commands share a title, as a workflow tagged both for an application and globally
    // does, the one higher up in the menu is found.
    for (const Platform::MenuCommand* command : allCommands(model)) {
        if (command->title == title) {
            return command;
        }
    }
    return nullptr;
}

std::vector<const Platform::MenuCommand*> allCommands(const Platform::MenuModel& model) {
    std::vector<const Platform::MenuCommand*> commands;
    addCommands(commands, model);
    return commands;
}

void choose(const Platform::MenuModel& model, const QString& title) {
    const Platform::MenuCommand* command = findCommand(model, title);
    // A fatal assertion returns from this function only. The calling test is marked as failed but
    // goes on, and the command is never dereferenced when it is null.
    ASSERT_NE(command, nullptr) << "no command " << title.toStdString();
    ASSERT_TRUE(command->action) << "command without action: " << title.toStdString();
    command->action();
}

} // namespace MenuBarTesting
