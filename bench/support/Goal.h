#pragma once

#include <QString>

// Every figure a benchmark prints is set against its goal: the goal as written ("≤ 1.15×",
// "≤ 60.00 ms") and whether the median meets it.
//   "≤ 1.15× atingida", "≤ 1.15× não atingida"
inline QString goalVerdict(double value, double limit, const QString& unit)
{
    return QStringLiteral("≤ %1%2 %3")
        .arg(limit, 0, 'f', 2)
        .arg(unit, value <= limit ? QStringLiteral("atingida") : QStringLiteral("não atingida"));
}
