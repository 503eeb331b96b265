/*
 * Tells whether a workflow was given input, and describes input by length alone.
 */
#include "WorkflowInput.h"

#include <QTextBoundaryFinder>

#include "StringExtensions.h"

bool isWorkflowInputGiven(const std::optional<QString>& input) {
    return input && isNotBlank(*input);
}

QString redactedWorkflowInput(const QString& input) {
    qsizetype characters = 0;
    if (!input.isEmpty()) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, input);
        // For "ab" the boundaries are 1, 2, then -1, giving 2.
        while (finder.toNextBoundary() != -1) {
            ++characters;
        }
    }
    return QStringLiteral("<redacted: %1 characters>").arg(characters);
}
