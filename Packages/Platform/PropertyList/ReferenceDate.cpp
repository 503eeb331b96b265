/*
 * Builds the 2001 UTC epoch on the first call and returns that object afterwards.
 */
#include "ReferenceDate.h"

#include <QTimeZone>

namespace Platform::PropertyList {

const QDateTime& referenceDate() {
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return reference;
}

} // namespace Platform::PropertyList
