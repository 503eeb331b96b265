#include "AXObserver.h"

#include <utility>

namespace Platform {

AXObserver::Reference::~Reference() = default;

AXObserver::AXObserver(std::shared_ptr<Reference> reference)
    : m_reference(std::move(reference)) {}

} // namespace Platform
