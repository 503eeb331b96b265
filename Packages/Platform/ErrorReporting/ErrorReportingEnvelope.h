#pragma once

#include <QByteArray>

#include "Platform/ErrorReporting/ErrorReportingEvent.h"

namespace Platform::ErrorReporting {

// The event in the reporting service's envelope format: the envelope header, the item header and the
// event payload, each on one line. It names no endpoint or key, so a stored envelope holds no secret.
QByteArray envelope(const Event& event);

} // namespace Platform::ErrorReporting
