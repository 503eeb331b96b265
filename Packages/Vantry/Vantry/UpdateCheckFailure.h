#pragma once

// Why an update check failed.
enum class UpdateCheckFailure {
    // The feed lacks release information a check needs.
    invalidFeed,
    // A temporary or unidentified failure.
    unavailable,
};
