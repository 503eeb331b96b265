/*
 * Debounces frame changes into one settings write; the owner's callback is asked for the frame at
 * write time, so the latest one is kept.
 */
#include "WindowFrameSaver.h"

#include <utility>

#include "DesktopUI/Qml/WindowFrameAutosave.h"

WindowFrameSaver::WindowFrameSaver(QString key, std::function<std::optional<QRect>()> frame)
    : m_key(std::move(key))
    , m_frame(std::move(frame))
    , m_settled(settleDelay, [this] { save(); }) {}

void WindowFrameSaver::frameChanged() {
    m_settled.request();
}

void WindowFrameSaver::flush() {
    if (m_settled.isPending()) {
        // Cancelled first, so the debouncer does not write the frame a second time.
        m_settled.cancel();
        save();
    }
}

void WindowFrameSaver::save() {
    if (const std::optional<QRect> frame = m_frame()) {
        WindowFrameAutosave::save(m_key, *frame);
    }
}
