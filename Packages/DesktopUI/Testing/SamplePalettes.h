#pragma once

#include <vector>

#include <QPalette>

// Desktop colour schemes as users have them, for tests and screen pictures that must not depend on the
// desktop they run on.
namespace SamplePalettes {

// Light grey windows with black text; secondary text is half-transparent text, as Qt derives it.
QPalette light();
// A dark scheme: near-black windows and fields, light text, a mid-blue highlight and link.
QPalette dark();

struct Named {
    const char* name;
    QPalette palette;
};
// The light and the dark scheme.
std::vector<Named> both();

// The scheme the desktop has when a view is made, and the one it has when the view opens: each alone, and
// each changed to the other in between.
struct Change {
    const char* name;
    QPalette atLoad;
    QPalette atOpen;
};
std::vector<Change> changes();

} // namespace SamplePalettes
