#pragma once

#include <QByteArray>
#include <QString>

// The diagnostics report as the builder makes it: an HTML page.
struct DiagnosticsReport {
    QString filename;
    QString mimeType;
    QByteArray data;
};
