#pragma once

#include "Platform/Workspace/RunningApplication.h"

// One of the workspace's application notifications, with the application it names.
struct WorkspaceApplicationEvent {
    enum class Kind { appLaunched, appActivated, appDeactivated, appTerminated };

    Kind kind = Kind::appActivated;
    Platform::RunningApplication application;
};
