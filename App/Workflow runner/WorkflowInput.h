#pragma once

#include <optional>

#include <QString>

// Input is given when present and not blank; the text handed on is always the one received, untrimmed.
bool isWorkflowInputGiven(const std::optional<QString>& input);

// What error reports carry in place of the caller's input: "<redacted: N characters>", N counting
// user-perceived characters.
QString redactedWorkflowInput(const QString& input);
