#pragma once

#include <functional>

#include <QCalendar>
#include <QDateTime>

// The service's clock and calendar.
struct VantryTimeSource {
    // The current date and time; callable from any thread.
    std::function<QDateTime()> now;
    QCalendar calendar;

    // Reads the system clock at every call; the default (Gregorian) calendar.
    static VantryTimeSource live();
};
