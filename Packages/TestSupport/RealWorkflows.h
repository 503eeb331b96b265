#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The collection of real workflow action lists kept under Fixtures/real-workflows: each a binary property
// list of action dictionaries, as the Shortcuts library stores a workflow's actions. None of them holds
// the legacy Tagger action.
namespace TestSupport::RealWorkflows {

struct Entry {
    QString file;
    QString title;
    int actionCount = 0;
    QStringList actionIdentifiers;
};

QString folder();
// Every entry of the collection's manifest, in its order.
QList<Entry> entries();
// The stored bytes of one entry's action list.
QByteArray actionData(const Entry& entry);

} // namespace TestSupport::RealWorkflows
