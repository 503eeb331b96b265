#pragma once

#include <variant>

#include "Vantry/Vantry/ChangelogSummary.h"

// Where the release notes in the application stand for the user.
class ChangelogStatus {
public:
    enum class Kind { unread, presented, unavailable, current };

    // They differ from the notes last marked as read.
    struct Unread {
        ChangelogSummary summary;
        bool operator==(const Unread& other) const = default;
    };
    // Unread notes this process has presented.
    struct Presented {
        ChangelogSummary summary;
        bool operator==(const Presented& other) const = default;
    };
    // None configured, or the file is missing, unreadable or no UTF-8.
    struct Unavailable {
        bool operator==(const Unavailable& other) const = default;
    };
    // They are the notes last marked as read.
    struct Current {
        bool operator==(const Current& other) const = default;
    };

    ChangelogStatus(Unread value);
    ChangelogStatus(Presented value);
    ChangelogStatus(Unavailable value);
    ChangelogStatus(Current value);

    static ChangelogStatus unread(ChangelogSummary summary);
    static ChangelogStatus presented(ChangelogSummary summary);
    static ChangelogStatus unavailable();
    static ChangelogStatus current();

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    template <typename Case>
    const Case* as() const {
        return std::get_if<Case>(&m_value);
    }

    bool operator==(const ChangelogStatus& other) const = default;

private:
    // In the order of Kind.
    std::variant<Unread, Presented, Unavailable, Current> m_value;
};
