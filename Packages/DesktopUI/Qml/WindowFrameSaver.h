#pragma once

#include <functional>
#include <optional>

#include <QRect>
#include <QString>

#include "Concurrency/Debouncer.h"

// Keeps a window's frame in the settings once it has settled. The window manager framing a window and a
// tab taking its size move and resize it several times in a row, and every settings write rewrites and
// syncs the whole file on the main thread: a burst of changes is written once, settleDelay after the last.
// The owner writes a pending frame at once with flush() when the window closes and before it drops the
// window, so nothing is lost at quit. Main thread.
class WindowFrameSaver {
public:
    // Seconds without a move or resize before the frame is written.
    static constexpr double settleDelay = 0.5;

    // frame: the frame to keep now, or none when there is nothing to keep (no window, or one not shown).
    WindowFrameSaver(QString key, std::function<std::optional<QRect>()> frame);

    WindowFrameSaver(const WindowFrameSaver&) = delete;
    WindowFrameSaver& operator=(const WindowFrameSaver&) = delete;

    // The window moved or was resized: writes its frame once it has settled.
    void frameChanged();
    // Writes a pending frame now.
    void flush();

private:
    void save();

    QString m_key;
    std::function<std::optional<QRect>()> m_frame;
    Concurrency::Debouncer m_settled;
};
