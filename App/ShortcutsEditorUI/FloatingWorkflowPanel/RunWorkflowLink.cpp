/*
 * Builds the link that runs a workflow, by title where that is asked for and possible, else by
 * identifier. link tries the title step by step, and a failure at any step drops through to
 * byIdentifier.
 */
#include "RunWorkflowLink.h"

#include <QUrl>

namespace RunWorkflowLink {

namespace {

const QString base = QStringLiteral("quillet://run-workflow?");

bool isValidUnicode(const QString& text) {
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar unit = text[index];
        // A pair is skipped as one, so a surrogate that reaches the next branch is unpaired: D83D
        // DE00 passes, DE00 D83D fails at its first unit.
        if (unit.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate()) {
            ++index;
        } else if (unit.isSurrogate()) {
            return false;
        }
    }
    return true;
}

QString encoded(const QString& value) {
    // Letters, digits and "-._~" are never encoded; these are the rest of the query's allowed set.
    return QString::fromLatin1(QUrl::toPercentEncoding(value, QByteArrayLiteral("!$'()*+,;=:@/?")));
}

} // namespace

std::optional<QString> encodedQueryValue(const QString& value) {
    if (!isValidUnicode(value)) {
        return std::nullopt;
    }
    return encoded(value);
}

QString byIdentifier(const QString& workflowID) {
    return base + QStringLiteral("id=") + encoded(workflowID);
}

QString link(const QString& workflowID, RunWorkflowLinkFormat format,
             const std::function<std::optional<QString>(const QString& workflowID)>& titleOf) {
    if (format == RunWorkflowLinkFormat::title) {
        std::optional<QString> title;
        try {
            title = titleOf(workflowID);
        } catch (...) {
            title.reset();
        }
        // Trimming only tests for blankness; the link keeps the title's own outer spaces.
        if (title && !title->trimmed().isEmpty()) {
            if (const auto encoded = encodedQueryValue(*title)) {
                return base + QStringLiteral("title=") + *encoded;
            }
        }
    }
    return byIdentifier(workflowID);
}

} // namespace RunWorkflowLink
