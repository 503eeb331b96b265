#pragma once

#include <functional>

// The host's own operations that the update views run from a button press, on the main thread, without
// waiting for what they start.
struct VantryUIActions {
    std::function<void()> showUpdate;
    std::function<void()> showChangelog;
};
