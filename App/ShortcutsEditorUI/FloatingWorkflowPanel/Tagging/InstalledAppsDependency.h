#pragma once

#include <functional>

#include <QList>

#include "Intents/InstalledApp.h"

// The applications the tag editor offers as targets. Any thread.
struct InstalledAppsDependency {
    std::function<QList<InstalledApp>()> getInstalledApps;
};

// Live and preview: the installed-applications catalogue, listed afresh on each call. Test: four fixed
// sample applications.
struct InstalledAppsDependencyKey {
    using Value = InstalledAppsDependency;
    static Value liveValue();
    static Value previewValue() { return liveValue(); }
    static Value testValue();
};
