#pragma once

// Drops every shared instance of the application's state, dependents before what they hold, so the next
// test case starts from fresh ones. Tests only.
void resetSharedInstancesForTesting();
