#pragma once

#include <vector>

// The application's composition root: makes the shared objects behind every X::shared() in dependency
// order, wires what one of them does for another, and releases them in reverse when it goes. The program
// holds one from start-up until its event loop has ended, before the application object goes; tests build
// the same graph through one (SharedInstancesTesting). An object already in place (a test's double) is
// kept, and left for whoever put it there. Main thread.
class SharedObjects {
public:
    SharedObjects();
    ~SharedObjects();
    SharedObjects(const SharedObjects&) = delete;
    SharedObjects& operator=(const SharedObjects&) = delete;

    // Releases now what this root made, last made first; its destruction then releases nothing more.
    void release();

private:
    // The release steps of what was made, in the order it was made.
    std::vector<void (*)()> m_releases;
};
