#pragma once

#include <optional>

#include <QString>

// Input is given when present and not blank; the text handed on is always the one received, untrimmed.
bool isWorkflowInputGiven(const std::optional<QString>& input);

// What error reports carry in place of the caller's input: "<redacted: N characters>", N counting
// user-perceived characters.
QString redactedWorkflowInput(const QString& input);

// The message with every occurrence of the input (as received, or escaped as an AppleScript string
// literal) that stands on its own replaced by redactedWorkflowInput(input). An occurrence inside a longer
// word is left alone, so a short input does not take letters out of the words around it. A blank input
// changes nothing.
QString withoutWorkflowInput(const QString& message, const QString& input);
