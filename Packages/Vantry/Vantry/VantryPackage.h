/*
 * Gives the name through a static call; no instance can be made.
 */
#pragma once

#include <QString>

// The package's name.
struct VantryPackage {
    VantryPackage() = delete;
    static QString name() { return QStringLiteral("Vantry"); }
};
