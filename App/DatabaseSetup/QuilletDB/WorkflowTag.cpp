/*
 * Converts tags to and from database rows and derives their key, application name and hash. An
 * absent target and an empty one both count as global, yet stay distinct in the key, in equality
 * and in the hash.
 */
#include "WorkflowTag.h"

#include <QHashFunctions>

#include "Intents/InstalledAppNames.h"

WorkflowTag WorkflowTag::fromRow(const DatabaseRow& row) {
    // Values fill the members by position, so this order must follow the declaration order in
    // WorkflowTag.
    return WorkflowTag{row.optionalInteger(Columns::id),   row.text(Columns::workflowID),
                       row.integer(Columns::workflowPK),   row.optionalText(Columns::targetBundleID),
                       row.optionalText(Columns::submenu), row.date(Columns::createdAt),
                       row.date(Columns::updatedAt)};
}

DatabaseArguments WorkflowTag::databaseValues() const {
    return {id, workflowID, workflowPK, targetBundleID, submenu, createdAt, updatedAt};
}

bool WorkflowTag::isGlobal() const {
    return !targetBundleID || targetBundleID->isEmpty();
}

QString WorkflowTag::compositeKey() const {
    return workflowID + QLatin1Char(':') + targetBundleID.value_or(QStringLiteral("global")) +
           QLatin1Char(':') + submenu.value_or(QString());
}

QString WorkflowTag::targetAppName() const {
    return targetAppName(InstalledAppNames::current());
}

QString WorkflowTag::targetAppName(const InstalledAppNames& names) const {
    // Trimming serves only this blank test; the lookup gets the untrimmed text. A target of spaces
    // is thus named as global although isGlobal() returns false.
    if (targetBundleID && !targetBundleID->trimmed().isEmpty()) {
        if (auto name = names.name(*targetBundleID)) {
            return *std::move(name);
        }
    }
    return QStringLiteral("Global (All Apps)");
}

size_t qHash(const WorkflowTag& tag, size_t seed) {
    // A present value hashes apart from an absent one, as equality tells them apart.
    const auto optionalHash = [](const auto& value, size_t valueSeed) {
        return value ? qHashMulti(valueSeed, true, *value) : qHash(false, valueSeed);
    };
    // Covers the same seven members as the defaulted equality, so equal tags hash alike.
    return qHashMulti(seed, optionalHash(tag.id, seed), tag.workflowID, tag.workflowPK,
                      optionalHash(tag.targetBundleID, seed), optionalHash(tag.submenu, seed), tag.createdAt,
                      tag.updatedAt);
}
