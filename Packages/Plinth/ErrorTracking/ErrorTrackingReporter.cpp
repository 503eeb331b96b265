/*
 * Passes each error and its context unchanged to ErrorTrackingManager's static capture(), so it
 * holds no state.
 */
#include "ErrorTrackingReporter.h"

#include "Plinth/ErrorTracking/ErrorTrackingManager.h"

void ErrorTrackingReporter::handle(const Error& error, const QVariantMap& context) {
    ErrorTrackingManager::capture(error, context);
}
