#pragma once

namespace Platform::ErrorReporting {

// How this client names itself to the reporting service.
inline constexpr char clientName[] = "quillet.error-reporting";
inline constexpr char clientVersion[] = "1.0.0";

} // namespace Platform::ErrorReporting
