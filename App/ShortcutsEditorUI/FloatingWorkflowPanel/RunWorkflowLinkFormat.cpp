/*
 * Maps the two link forms to their stored text, their label and each other. Parsing goes through
 * allCases() and rawValue(), so reading and writing share one spelling. A further form would have
 * to be added to allCases() and to the two-way choices here, which take whatever is not id as
 * title.
 */
#include "RunWorkflowLinkFormat.h"

#include "Plinth/Localization/Localized.h"

namespace RunWorkflowLinkFormats {

QList<RunWorkflowLinkFormat> allCases() {
    return {RunWorkflowLinkFormat::id, RunWorkflowLinkFormat::title};
}

QString rawValue(RunWorkflowLinkFormat format) {
    return format == RunWorkflowLinkFormat::id ? QStringLiteral("id") : QStringLiteral("title");
}

// "title" gives the title form, while "Title" or an empty text gives none.
std::optional<RunWorkflowLinkFormat> fromRawValue(const QString& text) {
    for (const RunWorkflowLinkFormat format : allCases()) {
        if (rawValue(format) == text) {
            return format;
        }
    }
    return std::nullopt;
}

QString displayName(RunWorkflowLinkFormat format) {
    if (format == RunWorkflowLinkFormat::id) {
        return localized(
            "runLink.format.id", "by ID",
            "Display name in Settings for workflow run links that identify a workflow by its stable "
            "ID. Keep the abbreviation 'ID' uppercase.");
    }
    return localized(
        "runLink.format.title", "by title",
        "Display name in Settings for workflow run links that identify a workflow by its visible "
        "title.");
}

RunWorkflowLinkFormat other(RunWorkflowLinkFormat format) {
    return format == RunWorkflowLinkFormat::id ? RunWorkflowLinkFormat::title : RunWorkflowLinkFormat::id;
}

} // namespace RunWorkflowLinkFormats
