#pragma once

#include <QDateTime>
#include <functional>

// The program's source of "now", so that a test can fix the date and time that the
// report prints.
class Clock
{
public:
    static QDateTime currentDateTime();
    // Replaces the clock; an empty function restores the system clock.
    static void setSource(std::function<QDateTime()> source);
};
