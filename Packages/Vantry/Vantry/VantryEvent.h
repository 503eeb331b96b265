#pragma once

#include <variant>

#include "Vantry/Vantry/ChangelogSummary.h"
#include "Vantry/Vantry/UpdateRelease.h"

// What the controller tells the application.
class VantryEvent {
public:
    enum class Kind {
        scheduledUpdateFound,
        updateAttentionReceived,
        changelogBecameAvailable,
        updateSessionFinished
    };

    // A check the user did not start found an update.
    struct ScheduledUpdateFound {
        UpdateRelease release;
        bool operator==(const ScheduledUpdateFound& other) const = default;
    };
    // The user turned to the announcement of that update.
    struct UpdateAttentionReceived {
        UpdateReleaseID releaseID;
        bool operator==(const UpdateAttentionReceived& other) const = default;
    };
    // Unread release notes are presented: the application opens "What's New".
    struct ChangelogBecameAvailable {
        ChangelogSummary summary;
        bool operator==(const ChangelogBecameAvailable& other) const = default;
    };
    // The updater's window closed.
    struct UpdateSessionFinished {
        bool operator==(const UpdateSessionFinished& other) const = default;
    };

    VantryEvent(ScheduledUpdateFound value);
    VantryEvent(UpdateAttentionReceived value);
    VantryEvent(ChangelogBecameAvailable value);
    VantryEvent(UpdateSessionFinished value);

    static VantryEvent scheduledUpdateFound(UpdateRelease release);
    static VantryEvent updateAttentionReceived(UpdateReleaseID releaseID);
    static VantryEvent changelogBecameAvailable(ChangelogSummary summary);
    static VantryEvent updateSessionFinished();

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    template <typename Case>
    const Case* as() const {
        return std::get_if<Case>(&m_value);
    }

    bool operator==(const VantryEvent& other) const = default;

private:
    // In the order of Kind.
    std::variant<ScheduledUpdateFound, UpdateAttentionReceived, ChangelogBecameAvailable,
                 UpdateSessionFinished>
        m_value;
};
