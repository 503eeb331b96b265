#pragma once

namespace Platform {

// Whether an application's windows appear in the task bar: regular applications show them there,
// accessory ones (tray-only utilities) keep them out of it.
enum class ActivationPolicy { Regular, Accessory };

} // namespace Platform
