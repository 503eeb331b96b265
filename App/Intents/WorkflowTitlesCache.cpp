/*
 * Keeps one entry per list type and answers a lookup only when the application and change count
 * match exactly.
 */
#include "WorkflowTitlesCache.h"

std::optional<QStringList> WorkflowTitlesCache::find(WorkflowListType type, const QString& application,
                                                     quint64 changes) const {
    const auto entry = m_entries.find(type);
    // The application is compared for every type, so callers must pass the same string when
    // storing and finding.
    if (entry == m_entries.end() || entry->second.changes != changes ||
        entry->second.application != application) {
        return std::nullopt;
    }
    return entry->second.titles;
}

void WorkflowTitlesCache::store(WorkflowListType type, const QString& application, quint64 changes,
                                QStringList titles) {
    m_entries[type] = {application, changes, std::move(titles)};
}
