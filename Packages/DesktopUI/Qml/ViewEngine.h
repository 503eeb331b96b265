#pragma once

class QQmlEngine;

// The one QML engine of the process. It is created when the first window asks for it, never at start-up,
// so a tray-only session loads no QML. Main thread.
class ViewEngine {
public:
    ViewEngine() = delete;

    static QQmlEngine& shared();
    static bool exists();
    // Ends the shared engine; the next request creates a fresh one. For tests and tools.
    static void reset();

    // What every engine that draws our views needs: the compiled modules' import path, the Fusion style
    // drawing with the desktop's palette, the symbol images, and asynchronous creation in slices.
    // Idempotent.
    static void prepare(QQmlEngine& engine);
};
