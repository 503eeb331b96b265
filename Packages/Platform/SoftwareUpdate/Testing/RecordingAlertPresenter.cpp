/*
 * Keeps the items shown and the latest pair of callbacks, so a test can play the user who turns to
 * the window or closes it.
 */
#include "RecordingAlertPresenter.h"

namespace Platform::SoftwareUpdate {

void RecordingAlertPresenter::show(const AppcastItem& item, std::function<void()> attention,
                                   std::function<void()> closed) {
    m_shown.append(item);
    m_attention = std::move(attention);
    m_closed = std::move(closed);
}

void RecordingAlertPresenter::turnTo() {
    if (m_attention) {
        m_attention();
    }
}

void RecordingAlertPresenter::close() {
    if (auto closed = std::move(m_closed)) {
        // Emptied before the call, so isShowing() is already false inside it.
        m_closed = nullptr;
        closed();
    }
}

} // namespace Platform::SoftwareUpdate
