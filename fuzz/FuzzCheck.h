#pragma once

namespace Fuzz {

// Stops the run when a property every input must keep does not hold; libFuzzer then keeps the input.
void check(bool holds, const char* property);

} // namespace Fuzz
