/*
 * Serves a fixed list of screens, replaced as a whole by setScreens, and feeds the base class's
 * coordinate conversion from the first of them.
 */
#include "FakeScreens.h"

namespace Platform::System {

FakeScreens::FakeScreens(QList<Screen> screens, std::optional<int> mainIndex)
    : m_screens(std::move(screens))
    , m_mainIndex(mainIndex) {}

Screen FakeScreens::screen(const QRectF& frame) {
    return {frame, frame};
}

void FakeScreens::setScreens(QList<Screen> screens, std::optional<int> mainIndex) {
    m_screens = std::move(screens);
    m_mainIndex = mainIndex;
}

QList<Screen> FakeScreens::screens() const {
    return m_screens;
}

std::optional<Screen> FakeScreens::mainScreen() const {
    // The index is checked on reading, not when set, so an empty list with the default index 0
    // gives none instead of reading past the end.
    if (!m_mainIndex || *m_mainIndex < 0 || *m_mainIndex >= m_screens.size()) {
        return std::nullopt;
    }
    return m_screens.at(*m_mainIndex);
}

QPointF FakeScreens::primaryWindowSystemOrigin() const {
    return {};
}

qreal FakeScreens::primaryHeight() const {
    // This is the height the conversions flip around; without screens it is 0.
    return m_screens.isEmpty() ? 0 : m_screens.first().frame.height();
}

} // namespace Platform::System
