#pragma once

#include <QString>

// Names the views module.
struct VantryUIPackage {
    VantryUIPackage() = delete;

    static QString name() { return QStringLiteral("VantryUI"); }
};
