#pragma once

#include <functional>

#include "Platform/SoftwareUpdate/AppcastItem.h"

namespace Platform::SoftwareUpdate {

// Shows an update found to the user: the update window live, a recorder in tests.
class UpdateAlertPresenter {
public:
    virtual ~UpdateAlertPresenter() = default;

    // Shows the item, or shows it in place of the one shown. `attention` is called when the user turns
    // to it, `closed` once when the window goes away.
    virtual void show(const AppcastItem& item, std::function<void()> attention,
                      std::function<void()> closed) = 0;
    virtual bool isShowing() const = 0;
};

} // namespace Platform::SoftwareUpdate
