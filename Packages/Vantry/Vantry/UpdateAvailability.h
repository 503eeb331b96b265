#pragma once

#include <variant>

#include <QDateTime>

#include "Vantry/Vantry/UpdateCheckFailure.h"
#include "Vantry/Vantry/UpdateCheckOrigin.h"
#include "Vantry/Vantry/UpdateRelease.h"

// What is known about an update.
class UpdateAvailability {
public:
    enum class Kind { checking, upToDate, installable, failed, disabled, unknown };

    struct Checking {
        UpdateCheckOrigin origin;
        bool operator==(const Checking& other) const = default;
    };
    struct UpToDate {
        QDateTime lastCheckedAt;
        bool operator==(const UpToDate& other) const = default;
    };
    struct Installable {
        UpdateRelease release;
        bool operator==(const Installable& other) const = default;
    };
    struct Failed {
        UpdateCheckFailure failure;
        bool operator==(const Failed& other) const = default;
    };
    struct Disabled {
        bool operator==(const Disabled& other) const = default;
    };
    struct Unknown {
        bool operator==(const Unknown& other) const = default;
    };

    UpdateAvailability(Checking value);
    UpdateAvailability(UpToDate value);
    UpdateAvailability(Installable value);
    UpdateAvailability(Failed value);
    UpdateAvailability(Disabled value);
    UpdateAvailability(Unknown value);

    static UpdateAvailability checking(UpdateCheckOrigin origin);
    static UpdateAvailability upToDate(QDateTime lastCheckedAt);
    static UpdateAvailability installable(UpdateRelease release);
    static UpdateAvailability failed(UpdateCheckFailure failure);
    static UpdateAvailability disabled();
    static UpdateAvailability unknown();

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    // The case's payload, or null for another case: availability.as<UpdateAvailability::Installable>().
    template <typename Case>
    const Case* as() const {
        return std::get_if<Case>(&m_value);
    }

    // The user can act on an update now: true only for an installable release.
    bool hasActionableUpdate() const { return kind() == Kind::installable; }

    // Dates compare exactly, releases by all their fields.
    bool operator==(const UpdateAvailability& other) const = default;

private:
    // In the order of Kind.
    std::variant<Checking, UpToDate, Installable, Failed, Disabled, Unknown> m_value;
};
