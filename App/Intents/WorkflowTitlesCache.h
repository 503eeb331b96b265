#pragma once

#include <map>
#include <optional>

#include <QString>
#include <QStringList>

#include "Intents/IntentEnumerations.h"

// The sorted titles last answered for each list type, each stored with the tag database's change count
// it was read under: a caller polling the same list is answered without a new join and sort, and an entry
// read before a later change of the tags or the library is never found again. The group of the
// application in front is kept for the one application it was read for. Main thread.
class WorkflowTitlesCache {
public:
    // The titles stored for the type (and, for `active`, the application) under exactly this change count.
    std::optional<QStringList> find(WorkflowListType type, const QString& application, quint64 changes) const;
    // Replaces what the type held.
    void store(WorkflowListType type, const QString& application, quint64 changes, QStringList titles);

private:
    struct Entry {
        QString application;
        quint64 changes = 0;
        QStringList titles;
    };

    std::map<WorkflowListType, Entry> m_entries;
};
