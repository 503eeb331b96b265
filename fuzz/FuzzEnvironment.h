#pragma once

#include <QString>

namespace Fuzz {

// Points HOME and every XDG folder into a private temporary folder, so that nothing a target writes
// reaches the real home, and drops log output, which would slow the runs and bury the fuzzer's reports.
// Call once, from LLVMFuzzerInitialize.
void setUpEnvironment();

// The private folder made by setUpEnvironment().
const QString& privateFolder();

} // namespace Fuzz
