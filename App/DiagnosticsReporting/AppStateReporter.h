#pragma once

#include "Plinth/Diagnosing/DiagnosticsReporting.h"

// The report section "Quillet App State": the folder watcher, the tagged-workflow counts, the workflow runs
// since launch, the workflows still holding legacy Tagger actions and whether the Shortcuts database can
// be opened (asking opens it).
class AppStateReporter : public DiagnosticsReporting {
public:
    DiagnosticsSection report() const override;
};
