#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QVariantList>

namespace TestSupport {

// One workflow of a Shortcuts library: a ZSHORTCUT row and, when it has action data, its
// ZSHORTCUTACTIONS row.
struct ShortcutsWorkflowRow {
    qint64 primaryKey = 0;
    // NULL when absent, as a damaged library may hold.
    std::optional<QString> name;
    QString workflowID;
    // Seconds since 2001-01-01 00:00:00 UTC.
    double modificationDate = 0;
    // No ZSHORTCUTACTIONS row when absent.
    std::optional<QByteArray> actionData;
};

// Writes real Shortcuts.sqlite files: the tables ZSHORTCUT and ZSHORTCUTACTIONS laid out as the Shortcuts
// app's store lays them out, with every column Quillet reads.
class ShortcutsLibraryBuilder {
public:
    enum class JournalMode { Rollback, WriteAhead };

    // Adds a workflow with the next primary key (1, 2, …), a workflow identifier derived from the title and
    // a modification date one minute after the previous workflow's; answers the primary key.
    qint64 addWorkflow(const QString& title, const QVariantList& actions);
    // Adds a row as given (its primary key must be new).
    qint64 addRow(ShortcutsWorkflowRow row);
    // Adds every workflow of the real collection under its title; answers their primary keys.
    std::vector<qint64> addRealWorkflows();

    const std::vector<ShortcutsWorkflowRow>& rows() const { return m_rows; }
    const ShortcutsWorkflowRow& row(qint64 primaryKey) const;

    // Writes a new library file (parent folders created; an existing file is replaced). Throws on failure.
    void write(const QString& path, JournalMode journalMode = JournalMode::Rollback) const;

    // Renames a workflow of the library file in place, as the Shortcuts app does. Throws on failure.
    static void renameWorkflow(const QString& path, qint64 primaryKey, const QString& title);

    // "Library/Shortcuts" and "Library/Shortcuts/Shortcuts.sqlite" in a home folder.
    static QString shortcutsFolder(const QString& home);
    static QString libraryPath(const QString& home);
    // The identifier addWorkflow() gives a title.
    static QString workflowIDForTitle(const QString& title);

private:
    std::vector<ShortcutsWorkflowRow> m_rows;
};

} // namespace TestSupport
