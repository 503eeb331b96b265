#pragma once

#include <QList>

#include "Platform/SoftwareUpdate/UpdateAlertPresenter.h"

namespace Platform::SoftwareUpdate {

// Stands in for the update window: records what it was asked to show; the test closes it.
class RecordingAlertPresenter : public UpdateAlertPresenter {
public:
    void show(const AppcastItem& item, std::function<void()> attention,
              std::function<void()> closed) override;
    bool isShowing() const override { return static_cast<bool>(m_closed); }

    QList<AppcastItem> shown() const { return m_shown; }
    void turnTo();
    void close();

private:
    QList<AppcastItem> m_shown;
    std::function<void()> m_attention;
    std::function<void()> m_closed;
};

} // namespace Platform::SoftwareUpdate
