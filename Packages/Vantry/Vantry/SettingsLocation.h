#pragma once

#include <QString>

// Where a value lives in a settings suite: which suite (by identity) and which key. Lets the legacy
// migration see that a legacy key is the very place the store keeps its marker.
struct SettingsLocation {
    const void* suite;
    QString key;

    bool operator==(const SettingsLocation& other) const = default;
};
