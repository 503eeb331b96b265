#pragma once

// Closes the application's windows that are exactly 1 x 1 and titled with the application's name: the
// traces a URL event can leave behind. Main thread.
void closeStrayWindows();
