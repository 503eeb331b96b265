#pragma once

#include "Platform/SoftwareUpdate/AppcastItem.h"
#include "Vantry/Vantry/UpdateRelease.h"

// Turns one feed item into the release the service speaks of; never fails.
class FeedReleaseMapper {
public:
    UpdateRelease map(const Platform::SoftwareUpdate::AppcastItem& item) const;
};
