#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QHash>
#include <QList>
#include <QString>

#include "Concurrency/Debouncer.h"
#include "Concurrency/Task.h"
#include "DataTransformation/TaggedWorkflow.h"
#include "PasteboardDataExchange/DataExportDependencies.h"
#include "Platform/Pasteboard/NamedPasteboard.h"

// Keeps the workflow lists of the application in front as a JSON document on the pasteboard
// "<bundle identifier>.des.combo", for quillet_cli and the "workflows" URL. A burst of requests gives one
// write 0.15 s after the last; documents are cached per application until the tags or the library change.
// Main thread.
class DataExportStore : public std::enable_shared_from_this<DataExportStore> {
public:
    // What an empty pasteboard reads as: nothing has been exported yet.
    static const std::string emptyExport;
    static constexpr double exportDelay = 0.15;
    static constexpr double exportPollInterval = 0.2;
    static constexpr double exportWaitLimit = 10.0;

    // Creates a store, makes it the shared one and clears its pasteboard.
    static std::shared_ptr<DataExportStore> create(const QString& bundleIdentifier,
                                                   DataExportDependencies dependencies);
    // The store created last; none before the first one.
    static std::shared_ptr<DataExportStore> shared();
    static void resetSharedForTesting();

    ~DataExportStore();
    DataExportStore(const DataExportStore&) = delete;
    DataExportStore& operator=(const DataExportStore&) = delete;

    const Platform::NamedPasteboard& pasteboard() const { return m_store; }

    // Asks for an export 0.15 s from now, replacing a pending request; nothing without folder access.
    void scheduleExport();
    // Reads the application in front and its lists now and starts the write.
    void exportCurrentState();
    // Forgets every cached document; writes nothing.
    void invalidateCache();
    // Empties the pasteboard, as at launch and termination.
    void clear();

    // The pasteboard's text, emptyExport when it holds none or cannot be read.
    std::string currentExport() const;
    // The first document that appears, polling every 0.2 s; none after 10 s without one.
    Concurrency::Task<std::optional<std::string>> waitForExport() const;

private:
    struct Snapshot {
        QString bundleID;
        QString name;
        std::optional<QList<TaggedWorkflow>> activeWorkflows;
        std::optional<QList<TaggedWorkflow>> globalWorkflows;
        // The invalidations seen before the lists were read: a later one makes the document stale.
        quint64 invalidations = 0;
    };

    DataExportStore(const QString& bundleIdentifier, DataExportDependencies dependencies);

    void performWrite(const Snapshot& snapshot);

    DataExportDependencies m_dependencies;
    Platform::NamedPasteboard m_store;
    Concurrency::Task<void> m_currentWriteTask;
    QHash<QString, QByteArray> m_cachedExports;
    quint64 m_invalidations = 0;
    Concurrency::Debouncer m_debounce;
};
