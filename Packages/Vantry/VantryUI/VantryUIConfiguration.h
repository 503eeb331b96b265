#pragma once

#include <optional>

#include <QString>
#include <QUrl>

#include "Vantry/VantryUI/VantryUIActions.h"

// What the host application tells the update views about itself. Copies share the same operations.
struct VantryUIConfiguration {
    QString appName;
    // The application's icon image; nothing when it has none.
    std::optional<QUrl> appIcon;
    VantryUIActions actions;
};
