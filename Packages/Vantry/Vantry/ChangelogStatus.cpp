/*
 * Builds a status by choosing the variant alternative, which alone determines what kind() reports.
 * Unread and presented carry a summary, moved in through the case struct; unavailable and current
 * are empty structs, so they are simply copied.
 */
#include "ChangelogStatus.h"

#include <utility>

ChangelogStatus::ChangelogStatus(Unread value)
    : m_value(std::move(value)) {}

ChangelogStatus::ChangelogStatus(Presented value)
    : m_value(std::move(value)) {}

ChangelogStatus::ChangelogStatus(Unavailable value)
    : m_value(value) {}

ChangelogStatus::ChangelogStatus(Current value)
    : m_value(value) {}

ChangelogStatus ChangelogStatus::unread(ChangelogSummary summary) {
    return Unread{std::move(summary)};
}

ChangelogStatus ChangelogStatus::presented(ChangelogSummary summary) {
    return Presented{std::move(summary)};
}

ChangelogStatus ChangelogStatus::unavailable() {
    return Unavailable{};
}

ChangelogStatus ChangelogStatus::current() {
    return Current{};
}
