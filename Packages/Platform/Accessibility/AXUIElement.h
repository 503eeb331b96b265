#pragma once

#include <memory>

namespace Platform {

// An element of another application's user interface (the application itself, one of its windows…), as
// an Accessibility backend made it. A value: copies denote the same element.
class AXUIElement {
public:
    // What a backend keeps to reach the element.
    class Reference {
    public:
        virtual ~Reference();
        virtual bool isSame(const Reference& other) const = 0;
    };

    explicit AXUIElement(std::shared_ptr<const Reference> reference);

    const Reference& reference() const { return *m_reference; }

    bool operator==(const AXUIElement& other) const;

private:
    std::shared_ptr<const Reference> m_reference;
};

} // namespace Platform
