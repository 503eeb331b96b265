/*
 * Returns an empty list without looking at the section it is given.
 */
#include "AppInsightsProvider.h"

QList<SmartInsight> AppInsightsProvider::smartInsights(const DiagnosticsSection& /*section*/) const {
    return {};
}
