#pragma once

#include <optional>
#include <variant>

#include <QPointF>
#include <QSizeF>
#include <QString>

#include "Platform/Accessibility/AXError.h"
#include "Platform/Accessibility/AXUIElement.h"

namespace Platform {

// An attribute's value: nothing, text, a point, a size or another element. Points are in screen
// coordinates with the origin at the top left of the main screen, y growing downward.
using AXValue = std::variant<std::monostate, QString, QPointF, QSizeF, AXUIElement>;

// What reading an attribute gave: the result code and, on success, the value.
struct AXAttributeResult {
    AXError error = AXError::noValue;
    AXValue value;

    static AXAttributeResult failed(AXError error) { return {error, {}}; }
    static AXAttributeResult of(AXValue value) { return {AXError::success, std::move(value)}; }

    // Success with a value at all.
    bool hasValue() const {
        return error == AXError::success && !std::holds_alternative<std::monostate>(value);
    }
    // The value when the read succeeded and gave one of that kind; nothing otherwise.
    std::optional<QString> text() const { return get<QString>(); }
    std::optional<QPointF> point() const { return get<QPointF>(); }
    std::optional<QSizeF> size() const { return get<QSizeF>(); }
    std::optional<AXUIElement> element() const { return get<AXUIElement>(); }

private:
    template <typename T>
    std::optional<T> get() const {
        if (error != AXError::success) {
            return std::nullopt;
        }
        if (const T* held = std::get_if<T>(&value)) {
            return *held;
        }
        return std::nullopt;
    }
};

} // namespace Platform
