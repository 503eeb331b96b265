#pragma once

#include <optional>

#include <QPointF>
#include <QSizeF>

// The focused editor window as the Accessibility interface reports it (top-left origin, y downward);
// each part absent when it cannot be read.
struct EditorWindowFrame {
    std::optional<QPointF> position;
    std::optional<QSizeF> size;
};
