/*
 * Reads workflow fixtures from a folder fixed at compile time. entries() turns the manifest there
 * into a list, and actionData() loads the file that one of those entries names, without decoding
 * it. Both go through readFile(), which throws when a file cannot be opened.
 */
#include "RealWorkflows.h"

#include <stdexcept>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace TestSupport::RealWorkflows {

namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read fixture " + path.toStdString());
    }
    return file.readAll();
}

} // namespace

QString folder() {
    return QStringLiteral(QUILLET_REAL_WORKFLOWS_DIR);
}

QList<Entry> entries() {
    // Content that is not a JSON array gives an empty list here, not an exception. In the same way
    // a key missing from an item leaves an empty string, 0 or an empty list in its entry.
    const QJsonArray manifest =
        QJsonDocument::fromJson(readFile(folder() + QStringLiteral("/manifest.json"))).array();
    QList<Entry> result;
    for (const QJsonValue& item : manifest) {
        const QJsonObject object = item.toObject();
        Entry entry;
        entry.file = object.value(QStringLiteral("file")).toString();
        entry.title = object.value(QStringLiteral("title")).toString();
        entry.actionCount = object.value(QStringLiteral("actions")).toInt();
        for (const QJsonValue& identifier : object.value(QStringLiteral("identifiers")).toArray()) {
            entry.actionIdentifiers.append(identifier.toString());
        }
        result.append(entry);
    }
    return result;
}

QByteArray actionData(const Entry& entry) {
    return readFile(folder() + QLatin1Char('/') + entry.file);
}

} // namespace TestSupport::RealWorkflows
