#pragma once

// Builds the application's shared instances as the program does, through its composition root
// (SharedObjects), keeping the doubles a test put in place before; nothing when they are built. Tests only.
void makeSharedInstancesForTesting();
// Releases what makeSharedInstancesForTesting made, dependents before what they hold, so the next test
// case starts from fresh ones. Tests only.
void resetSharedInstancesForTesting();
// Builds the shared instances unless they are, then has the folder access read the stored bookmark, as a
// start does; the grant is published in the next turn of the test clock. Tests only.
void readStoredGrantForTesting();
