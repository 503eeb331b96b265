#pragma once

#include <QList>

#include "Platform/LoginItems/LoginItems.h"

namespace Platform {

// Login items for tests: keeps the state in memory, records every request and fails on demand.
class FakeLoginItems final : public LoginItems {
public:
    explicit FakeLoginItems(bool enabled = false);

    bool isEnabled() const override;
    std::optional<Error> setEnabled(bool enabled) override;

    // While set, every change fails with this error and leaves the state as it is.
    void setFailure(std::optional<Error> failure);
    // The values asked for, in order, including the failed ones.
    const QList<bool>& requests() const { return m_requests; }

private:
    bool m_enabled;
    std::optional<Error> m_failure;
    QList<bool> m_requests;
};

} // namespace Platform
