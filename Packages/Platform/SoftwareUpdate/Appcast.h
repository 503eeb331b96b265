#pragma once

#include <QList>

#include "Platform/SoftwareUpdate/AppcastItem.h"

namespace Platform::SoftwareUpdate {

// A parsed feed: its valid items in feed order.
struct Appcast {
    QList<AppcastItem> items;
};

} // namespace Platform::SoftwareUpdate
