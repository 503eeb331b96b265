/*
 * Builds the live source once; copies share its rule of answering in UTC.
 */
#include "VantryTimeSource.h"

VantryTimeSource VantryTimeSource::live() {
    static const VantryTimeSource source{[] { return QDateTime::currentDateTimeUtc(); }, QCalendar()};
    return source;
}
