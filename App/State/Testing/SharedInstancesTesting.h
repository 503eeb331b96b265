#pragma once

// Drops every shared instance of the application's state, dependents before what they hold, so the next
// test case starts from fresh ones. Tests only.
void resetSharedInstancesForTesting();

class PermissionsSummary;
class ShortcutsLibraryCoordinator;

// The coordinators the shell makes at launch, made over the shared instances at the first request and
// dropped first by resetSharedInstancesForTesting().
PermissionsSummary& permissionsSummaryForTesting();
ShortcutsLibraryCoordinator& libraryCoordinatorForTesting();
