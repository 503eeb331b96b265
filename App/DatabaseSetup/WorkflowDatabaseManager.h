#pragma once

#include <optional>

#include <QList>
#include <QObject>
#include <QString>

#include "Concurrency/ObservedProperty.h"
#include "Concurrency/RearmingObservation.h"
#include "DataTransformation/TaggedWorkflow.h"
#include "Database/DatabaseConnection.h"

class QuilletDB;

// Answers which workflows are tagged for an application, which are global and which are tagged at all:
// each answer is a fresh join of the tag database with the attached Shortcuts database, so titles are
// current and tags of deleted workflows drop out. Also turns the tag database's change flag into a
// change counter. Main thread only; nothing here throws.
class WorkflowDatabaseManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        qint64 taggedWorkflowsDidChange READ taggedWorkflowsDidChange NOTIFY taggedWorkflowsDidChangeChanged)

public:
    // Created on first request (creating the shared tag database too), then kept for the process.
    static WorkflowDatabaseManager& shared();
    // Drops the shared instance; the next request creates a fresh one.
    static void resetSharedForTesting();

    ~WorkflowDatabaseManager() override;

    // Each answer is sorted by title (see sortByTitle) and empty without folder access or on a failed
    // query. A row that cannot be read is left out with a warning naming its tag.
    QList<TaggedWorkflow> getWorkflowsFor(const QString& bundleID);
    QList<TaggedWorkflow> getGlobalWorkflows();
    QList<TaggedWorkflow> getAllTaggedWorkflows();
    // Whether an answer is sorted by title or left as the query read it, for a caller that sorts by
    // another key anyway.
    enum class Order { byTitle, asRead };

    // The same answers, but none when the query failed, for the export and the intents on the bus, which
    // must not take a failure for an empty list.
    std::optional<QList<TaggedWorkflow>> readWorkflowsFor(const QString& bundleID,
                                                          Order order = Order::byTitle);
    std::optional<QList<TaggedWorkflow>> readGlobalWorkflows(Order order = Order::byTitle);
    std::optional<QList<TaggedWorkflow>> readAllTaggedWorkflows(Order order = Order::byTitle);

    // Goes up by one after every observed change of the tag database.
    qint64 taggedWorkflowsDidChange() const { return m_taggedWorkflowsDidChange.get(); }
    QuilletDB& quilletDB() const { return m_quilletDB; }

    // How titles equal after normalisation are ordered: as the query returned them, or by their stored
    // text's code points (then as returned).
    enum class EqualTitles { inResultOrder, byStoredTitle };

    // Stable sort by title: compared by Unicode scalar values after NFC normalisation, case-sensitive and
    // independent of the locale ("Zebra" before "apple").
    static void sortByTitle(QList<TaggedWorkflow>& workflows,
                            EqualTitles equalTitles = EqualTitles::inResultOrder);

signals:
    void taggedWorkflowsDidChangeChanged();

private:
    WorkflowDatabaseManager();

    // knownTarget: the target every row of the query has, so it need not be read.
    // equalTitles: nothing when the answer is left as read.
    std::optional<QList<TaggedWorkflow>> fetchTaggedWorkflows(const QString& tail,
                                                              const DatabaseArguments& arguments,
                                                              const std::optional<QString>& knownTarget,
                                                              std::optional<EqualTitles> equalTitles,
                                                              const QString& failureMessage);
    void setupDatabaseChangeObservation();
    void handleDatabaseChange();

    Concurrency::ObservedProperty<qint64> m_taggedWorkflowsDidChange{
        this, &WorkflowDatabaseManager::taggedWorkflowsDidChangeChanged, 0};
    QuilletDB& m_quilletDB;
    Concurrency::RearmingObservation m_databaseChangeObservation;
};
