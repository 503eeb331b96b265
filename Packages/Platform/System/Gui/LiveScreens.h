#pragma once

#include "Platform/System/Gui/Screens.h"

class QScreen;

namespace Platform::System {

// The screens QGuiApplication knows, converted to our coordinates.
class LiveScreens final : public Screens {
public:
    QList<Screen> screens() const override;
    std::optional<Screen> mainScreen() const override;

protected:
    QPointF primaryWindowSystemOrigin() const override;
    qreal primaryHeight() const override;

private:
    Screen converted(const QScreen& screen) const;
};

} // namespace Platform::System
