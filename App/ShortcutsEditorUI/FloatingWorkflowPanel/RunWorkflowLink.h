#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "ShortcutsEditorUI/FloatingWorkflowPanel/RunWorkflowLinkFormat.h"

namespace RunWorkflowLink {

// A query value percent-encoded with the characters a URL query allows, less "&", which would end the
// item: letters, digits and "-._~!$'()*+,;=:@/?" stay, every other character becomes its UTF-8 bytes as
// %XX. None for a text that is not valid Unicode (an unpaired surrogate).
std::optional<QString> encodedQueryValue(const QString& value);

// "quillet://run-workflow?id=<id>" with the id encoded as above.
QString byIdentifier(const QString& workflowID);

// The link in the given form. The title form asks `titleOf` for the workflow's current title and falls
// back to the link by identifier when it fails (throws), knows no such workflow, the title is blank, or
// cannot be encoded.
QString link(const QString& workflowID, RunWorkflowLinkFormat format,
             const std::function<std::optional<QString>(const QString& workflowID)>& titleOf);

} // namespace RunWorkflowLink
