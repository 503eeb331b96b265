#pragma once

// Who began an update check.
enum class UpdateCheckOrigin { scheduled, userInitiated };
