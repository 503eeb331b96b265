/*
 * Writes the export document as one compact JSON object, turning each workflow list into an array
 * of small objects.
 */
#include "ExportDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Keeps the order of the list, so sorting has to happen before; an empty list gives "[]".
QJsonArray jsonArray(const QList<SlimWorkflow>& workflows) {
    QJsonArray array;
    for (const SlimWorkflow& workflow : workflows) {
        array.append(QJsonObject{{QStringLiteral("fullTitle"), workflow.fullTitle},
                                 {QStringLiteral("workflowID"), workflow.workflowID}});
    }
    return array;
}

} // namespace

QByteArray ExportDocument::toJSON() const {
    // `QJsonObject` keeps its keys sorted, whatever order they are listed in here.
    const QJsonObject object{{QStringLiteral("activeAppID"), activeAppID},
                             {QStringLiteral("activeAppName"), activeAppName},
                             {QStringLiteral("activeWorkflows"), jsonArray(activeWorkflows)},
                             {QStringLiteral("globalWorkflows"), jsonArray(globalWorkflows)}};
    // A title "In/Out" leaves the encoder unchanged and ends up as "In\/Out".
    QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    // Slashes occur only inside string values, and the encoder leaves them bare, so each becomes "\/".
    json.replace('/', "\\/");
    return json;
}
