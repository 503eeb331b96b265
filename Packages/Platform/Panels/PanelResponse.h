#pragma once

namespace Platform {

// The platform's answer codes: OK is 1, as the panel's callers compare against it.
enum class PanelResponse { Cancel = 0, OK = 1 };

} // namespace Platform
