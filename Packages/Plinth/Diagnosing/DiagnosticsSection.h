#pragma once

#include <functional>

#include <QMap>
#include <QString>

// One section of the diagnostics report: a title and rows of label and value (shown in label order).
struct DiagnosticsSection {
    // Renders the section's body as HTML in place of the table of rows; it must escape what it shows and
    // may run on a worker thread.
    using Formatter = std::function<QString(const DiagnosticsSection& section)>;

    DiagnosticsSection(QString sectionTitle = QString(), QMap<QString, QString> rows = {},
                       bool titleShown = true, Formatter bodyFormatter = {})
        : title(std::move(sectionTitle))
        , content(std::move(rows))
        , showsTitle(titleShown)
        , formatter(std::move(bodyFormatter)) {}

    QString title;
    QMap<QString, QString> content;
    bool showsTitle;
    Formatter formatter;
};

// Changes a section before it is rendered (for example to hide a value).
using DiagnosticsReportFilter = std::function<DiagnosticsSection(const DiagnosticsSection& section)>;
