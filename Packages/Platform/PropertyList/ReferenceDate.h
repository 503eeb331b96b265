#pragma once

#include <QDateTime>

namespace Platform::PropertyList {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
const QDateTime& referenceDate();

} // namespace Platform::PropertyList
