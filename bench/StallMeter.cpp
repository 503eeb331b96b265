/*
 * Each tick folds the time since the previous one into the maximum and restarts the clock, so a
 * blocked event loop shows as one long gap.
 */
#include "StallMeter.h"

#include <algorithm>

StallMeter::StallMeter() {
    m_ticks.setTimerType(Qt::PreciseTimer);
    m_ticks.setInterval(1);
    QObject::connect(&m_ticks, &QTimer::timeout,
                     [this] { m_longest = std::max(m_longest, m_sinceTick.restart()); });
}

void StallMeter::start() {
    m_longest = 0;
    m_sinceTick.start();
    m_ticks.start();
}

qint64 StallMeter::longestMs() const {
    return std::max(m_longest, m_sinceTick.elapsed());
}
