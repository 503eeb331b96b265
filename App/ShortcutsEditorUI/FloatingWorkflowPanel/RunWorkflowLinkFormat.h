#pragma once

#include <optional>

#include <QList>
#include <QString>

// How a run link names its workflow; kept in the setting "runWorkflowLinkFormat" as its raw text.
enum class RunWorkflowLinkFormat { id, title };

namespace RunWorkflowLinkFormats {

inline const QString settingKey = QStringLiteral("runWorkflowLinkFormat");

QList<RunWorkflowLinkFormat> allCases();
QString rawValue(RunWorkflowLinkFormat format);
// Exact match of the raw text; anything else is none.
std::optional<RunWorkflowLinkFormat> fromRawValue(const QString& text);
// The label the settings page shows, localized.
QString displayName(RunWorkflowLinkFormat format);
// The form holding Shift asks for.
RunWorkflowLinkFormat other(RunWorkflowLinkFormat format);

} // namespace RunWorkflowLinkFormats
