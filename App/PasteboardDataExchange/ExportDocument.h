#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "PasteboardDataExchange/SlimWorkflow.h"

// The document the application keeps on its export pasteboard: the application in front and the
// workflows tagged for it and for every application.
struct ExportDocument {
    QString activeAppID;
    QString activeAppName;
    QList<SlimWorkflow> activeWorkflows;
    QList<SlimWorkflow> globalWorkflows;

    // Compact UTF-8 JSON with sorted keys, every "/" written "\/" and other characters beyond ASCII
    // left unescaped: the form every reader of the pasteboard expects.
    QByteArray toJSON() const;
};
