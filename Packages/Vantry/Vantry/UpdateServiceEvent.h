#pragma once

#include <variant>

#include "Vantry/Vantry/UpdateAvailability.h"
#include "Vantry/Vantry/UpdateRelease.h"

// What an update back end tells the controller.
class UpdateServiceEvent {
public:
    enum class Kind { availabilityChanged, scheduledUpdateFound, attentionReceived, sessionFinished };

    // The back end's availability was assigned this value (sent also when it did not change).
    struct AvailabilityChanged {
        UpdateAvailability availability;
        bool operator==(const AvailabilityChanged& other) const = default;
    };
    // A check the user did not start found a release the application announces itself.
    struct ScheduledUpdateFound {
        UpdateRelease release;
        bool operator==(const ScheduledUpdateFound& other) const = default;
    };
    // The user turned to this release's update in the updater's own window.
    struct AttentionReceived {
        UpdateReleaseID releaseID;
        bool operator==(const AttentionReceived& other) const = default;
    };
    // The updater's own window and install flow ended.
    struct SessionFinished {
        bool operator==(const SessionFinished& other) const = default;
    };

    UpdateServiceEvent(AvailabilityChanged value);
    UpdateServiceEvent(ScheduledUpdateFound value);
    UpdateServiceEvent(AttentionReceived value);
    UpdateServiceEvent(SessionFinished value);

    static UpdateServiceEvent availabilityChanged(UpdateAvailability availability);
    static UpdateServiceEvent scheduledUpdateFound(UpdateRelease release);
    static UpdateServiceEvent attentionReceived(UpdateReleaseID releaseID);
    static UpdateServiceEvent sessionFinished();

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    template <typename Case>
    const Case* as() const {
        return std::get_if<Case>(&m_value);
    }

    bool operator==(const UpdateServiceEvent& other) const = default;

private:
    // In the order of Kind.
    std::variant<AvailabilityChanged, ScheduledUpdateFound, AttentionReceived, SessionFinished> m_value;
};
