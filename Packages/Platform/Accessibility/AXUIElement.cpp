#include "AXUIElement.h"

#include <utility>

namespace Platform {

AXUIElement::Reference::~Reference() = default;

AXUIElement::AXUIElement(std::shared_ptr<const Reference> reference)
    : m_reference(std::move(reference)) {}

bool AXUIElement::operator==(const AXUIElement& other) const {
    return m_reference == other.m_reference || m_reference->isSame(*other.m_reference);
}

} // namespace Platform
