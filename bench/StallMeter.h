#pragma once

#include <QElapsedTimer>
#include <QTimer>

// The longest stall of the main thread while it runs: the largest gap between the ticks of a 1 ms timer,
// counted from start(), so work done before the first tick counts too. Main thread.
class StallMeter {
public:
    StallMeter();

    void start();
    // The longest gap so far, the one still open included.
    qint64 longestMs() const;

private:
    QTimer m_ticks;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};
