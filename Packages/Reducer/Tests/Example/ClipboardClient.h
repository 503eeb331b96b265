#pragma once

#include <functional>

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include "Reducer/Unimplemented.h"

// Puts text on the general clipboard. Previews copy nothing; tests say what a copy does.
struct ClipboardClient {
    std::function<void(const QString&)> copy;
};

struct ClipboardKey {
    using Value = ClipboardClient;
    static Value liveValue() {
        return {[](const QString& text) { QGuiApplication::clipboard()->setText(text); }};
    }
    static Value previewValue() {
        return {[](const QString&) {}};
    }
    static Value testValue() {
        return {Reducer::unimplemented<void(const QString&)>("ClipboardClient.copy")};
    }
};
