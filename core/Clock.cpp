/*
 * Keeps one replaceable time function in a function-local static; while it is empty, the system
 * clock answers.
 */
#include "core/Clock.h"

namespace {
std::function<QDateTime()>& source()
{
    static std::function<QDateTime()> s;
    return s;
}
} // namespace

QDateTime Clock::currentDateTime()
{
    return source() ? source()() : QDateTime::currentDateTime();
}

void Clock::setSource(std::function<QDateTime()> s)
{
    source() = std::move(s);
}
