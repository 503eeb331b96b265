#pragma once

#include "Plinth/Diagnosing/SmartInsightsProviding.h"

// The application's insights for the diagnostics report: it has none to offer for any section.
class AppInsightsProvider : public SmartInsightsProviding {
public:
    QList<SmartInsight> smartInsights(const DiagnosticsSection& section) const override;
};
