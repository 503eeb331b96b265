#pragma once

#include <QList>
#include <QString>

#include "Plinth/Diagnosing/DiagnosticsSection.h"

// A finding shown under a section of the diagnostics report.
struct SmartInsight {
    QString title;
    QString message;
};

// Looks at each section of the diagnostics report and says what stands out.
class SmartInsightsProviding {
public:
    virtual ~SmartInsightsProviding() = default;

    // Main thread.
    virtual QList<SmartInsight> smartInsights(const DiagnosticsSection& section) const = 0;
};
