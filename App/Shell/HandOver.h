#pragma once

#include <optional>

#include <QString>

#include "Shell/LaunchOptions.h"

// A start while Quillet runs only hands its request (its URLs, or a reopen) to the running instance.
namespace HandOver {

// Writes "quillet: <line>" to standard error.
void printLine(const QString& line);

// Hands the start's request to the instance listening in the runtime folder: the exit status when it was
// delivered or refused, nothing when no instance answered.
std::optional<int> toRunningInstance(const QString& folder, const LaunchOptions& options);

// The same before any Qt application object exists, from the raw arguments: nothing when no instance
// answered, or the arguments need Qt's own options taken out first: then the application decides, under the
// instance lock, as a first start does.
std::optional<int> beforeStarting(int argc, char** argv);

} // namespace HandOver
