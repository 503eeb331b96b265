#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace Platform::AppIntents {

// A sentence that shows an intent with its parameters filled in, such as "Get list of
// ${workflowListType} from Quillet". An intent may have several; the first whose conditions all hold
// for the chosen values is shown.
struct IntentParameterSummary {
    // Parameter name → raw value the summary is for; empty for the summary that applies otherwise.
    QMap<QString, QString> when;
    // The key the text is looked up under.
    QString key;
    // The text, each parameter's place written ${name}.
    QString text;
    // The parameters the text shows, in the order the key lists them.
    QStringList placeholders;
};

} // namespace Platform::AppIntents
