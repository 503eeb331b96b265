/*
 * Turns the tag lists of the application in front into a JSON document and puts it on a named
 * pasteboard. A request passes the debouncer, which calls `exportCurrentState`; that takes a
 * snapshot and hands it to a main-thread task running `performWrite`. The write uses the cached
 * document for the application if there is one, and otherwise builds and caches a new one. A
 * counter of invalidations links the two steps, so that a document built from older lists is not
 * kept. Readers can take the current text or wait for a document to appear.
 */
#include "DataExportStore.h"

#include <utility>

#include "Concurrency/Clock.h"
#include "Concurrency/MainThread.h"
#include "Concurrency/Sleep.h"
#include "PasteboardDataExchange/ExportDocument.h"
#include "PasteboardDataExchange/SlimWorkflow.h"
#include "Plinth/CustomProtocols/SharedInstance.h"
#include "Plinth/Diagnosing/Log.h"

QUILLET_LOG_COMPONENT("DataExportStore")

namespace {

SharedInstance<DataExportStore, std::shared_ptr<DataExportStore>>& sharedSlot() {
    static SharedInstance<DataExportStore, std::shared_ptr<DataExportStore>> store;
    return store;
}

} // namespace

const std::string DataExportStore::emptyExport = "{}";

std::shared_ptr<DataExportStore> DataExportStore::create(const QString& bundleIdentifier,
                                                         DataExportDependencies dependencies) {
    // The constructor is private, so `std::make_shared` could not call it. The store must be owned
    // by a shared pointer, because `exportCurrentState` relies on `weak_from_this`.
    std::shared_ptr<DataExportStore> store(new DataExportStore(bundleIdentifier, std::move(dependencies)));
    sharedSlot().set(store);
    return store;
}

std::shared_ptr<DataExportStore> DataExportStore::shared() {
    return sharedSlot().get();
}

void DataExportStore::resetSharedForTesting() {
    sharedSlot().reset();
}

// The debouncer's callback holds a plain `this`. It is the last member declared and so the first
// destroyed, while the other members still exist.
DataExportStore::DataExportStore(const QString& bundleIdentifier, DataExportDependencies dependencies)
    : m_dependencies(std::move(dependencies))
    , m_store((bundleIdentifier + QStringLiteral(".des.combo")).toStdString())
    , m_debounce(exportDelay, [this] { exportCurrentState(); }) {
    clear();
}

DataExportStore::~DataExportStore() {
    m_currentWriteTask.cancel();
}

void DataExportStore::scheduleExport() {
    // The grant is checked when the export is requested, not again when the delay has passed.
    if (!m_dependencies.isFolderAccessGranted()) {
        return;
    }
    m_debounce.request();
}

void DataExportStore::exportCurrentState() {
    m_currentWriteTask.cancel();
    // Read before the queries, so that an invalidation arriving after this point makes the counts
    // differ in `performWrite`.
    const quint64 invalidations = m_invalidations;
    const DataExportDependencies::FrontmostApplication app = m_dependencies.frontmostApplication();
    Snapshot snapshot{app.bundleID, app.name, m_dependencies.workflowsFor(app.bundleID),
                      m_dependencies.globalWorkflows(), invalidations};
    // The store owns the task, so a strong pointer in the task would make the two keep each other
    // alive. If the store is gone when the task runs, nothing is written.
    std::weak_ptr<DataExportStore> weakStore = weak_from_this();
    m_currentWriteTask = Concurrency::mainThreadTask([weakStore, snapshot = std::move(snapshot)] {
        if (auto store = weakStore.lock()) {
            store->performWrite(snapshot);
        }
    });
}

void DataExportStore::performWrite(const Snapshot& snapshot) {
    if (Concurrency::isCancelled()) {
        return;
    }
    // The cache is consulted before the query results, so an application with a cached document
    // gets it even when the snapshot's queries failed.
    if (const auto cached = m_cachedExports.constFind(snapshot.bundleID); cached != m_cachedExports.cend()) {
        if (!m_store.setString(cached->toStdString())) {
            QLOG_ERROR(QStringLiteral("Could not write cached data to pasteboard"));
        }
        return;
    }
    if (!snapshot.activeWorkflows || !snapshot.globalWorkflows) {
        // An empty list would tell readers that nothing is tagged; the last document stays instead.
        QLOG_ERROR(QStringLiteral("Could not read the workflows to export for %1").arg(snapshot.bundleID));
        return;
    }
    ExportDocument document{snapshot.bundleID, snapshot.name,
                            SlimWorkflow::sortedList(*snapshot.activeWorkflows),
                            SlimWorkflow::sortedList(*snapshot.globalWorkflows)};
    if (Concurrency::isCancelled()) {
        return;
    }
    const QByteArray text = document.toJSON();
    if (!m_store.setString(text.toStdString())) {
        QLOG_ERROR(QStringLiteral("Could not write to pasteboard"));
        return;
    }
    // Tags written after the snapshot would otherwise stay hidden behind this document until the next
    // invalidation; the export their reload schedules computes it afresh.
    if (snapshot.invalidations == m_invalidations) {
        // For example, a snapshot taken at count 3 and written at count 4 reaches the pasteboard
        // but is not cached.
        m_cachedExports.insert(snapshot.bundleID, text);
    }
    // After a cancellation the member may already hold the task of a newer export, which must not
    // be dropped here.
    if (!Concurrency::isCancelled()) {
        m_currentWriteTask = {};
    }
}

void DataExportStore::invalidateCache() {
    // Clearing removes the finished documents; raising the count also covers a snapshot that is
    // taken but not yet written.
    m_cachedExports.clear();
    ++m_invalidations;
    QLOG_INFO(QStringLiteral("Export cache invalidated - cleared all cached exports"));
}

void DataExportStore::clear() {
    std::string failure;
    if (!m_store.clearContents(&failure)) {
        QLOG_ERROR(
            QStringLiteral("Could not clear the export pasteboard: %1").arg(QString::fromStdString(failure)));
    }
}

std::string DataExportStore::currentExport() const {
    return m_store.string().value_or(emptyExport);
}

Concurrency::Task<std::optional<std::string>> DataExportStore::waitForExport() const {
    // The pasteboard outlives the store's users here: a copy keeps the wait independent of the store.
    const Platform::NamedPasteboard pasteboard = m_store;
    const Concurrency::Instant deadline =
        Concurrency::clock().now() + Concurrency::durationFromSeconds(exportWaitLimit);
    while (true) {
        // The text is read before the deadline is checked, so a document already there is returned
        // without a sleep, and one that arrives just before the last poll still counts. A
        // pasteboard holding "{}" is treated like an empty one.
        std::string text = pasteboard.string().value_or(emptyExport);
        if (text != emptyExport) {
            co_return text;
        }
        if (Concurrency::clock().now() >= deadline || Concurrency::isCancelled()) {
            co_return std::nullopt;
        }
        co_await Concurrency::sleep(exportPollInterval);
    }
}
