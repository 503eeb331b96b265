#pragma once

#include <QPalette>

// Desktop colour schemes as users have them, for tests and screen pictures that must not depend on the
// desktop they run on.
namespace SamplePalettes {

// Light grey windows with black text; secondary text is half-transparent text, as Qt derives it.
QPalette light();
// A dark scheme: near-black windows and fields, light text, a mid-blue highlight and link.
QPalette dark();

} // namespace SamplePalettes
