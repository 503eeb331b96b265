/*
 * Answers the scrollable-menu hint with 1, meaning yes, and passes every other hint to the
 * underlying style.
 */
#include "ScrollableMenuStyle.h"

namespace Platform {

int ScrollableMenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                   QStyleHintReturn* returnData) const {
    if (hint == SH_Menu_Scrollable) {
        return 1;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace Platform
