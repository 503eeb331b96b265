#pragma once

#include "Platform/System/Gui/Screens.h"

namespace Platform::System {

// Screens for tests, given in our coordinates; the first one is the primary screen and sits at the
// window system's origin.
class FakeScreens final : public Screens {
public:
    explicit FakeScreens(QList<Screen> screens = {}, std::optional<int> mainIndex = 0);

    // A screen whose visible frame is its frame.
    static Screen screen(const QRectF& frame);

    void setScreens(QList<Screen> screens, std::optional<int> mainIndex = 0);

    QList<Screen> screens() const override;
    std::optional<Screen> mainScreen() const override;

protected:
    QPointF primaryWindowSystemOrigin() const override;
    qreal primaryHeight() const override;

private:
    QList<Screen> m_screens;
    std::optional<int> m_mainIndex;
};

} // namespace Platform::System
