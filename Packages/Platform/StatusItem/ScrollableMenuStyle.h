#pragma once

#include <QProxyStyle>

namespace Platform {

// The desktop's style, except that a menu taller than the screen scrolls: without this, Qt lays such a
// menu out in columns side by side, which run off the screen with hundreds of workflows.
class ScrollableMenuStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

} // namespace Platform
