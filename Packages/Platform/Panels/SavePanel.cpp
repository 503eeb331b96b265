#include "SavePanel.h"

namespace Platform {

SavePanel::~SavePanel() = default;

} // namespace Platform
