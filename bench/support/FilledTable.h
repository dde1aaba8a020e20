#pragma once

#include <QDate>

// The benchmarks' table as scripts/bench.sh fills it: one period a day from 2000-01-01,
// a week long each, for every one of the twenty areas.
namespace filled {

constexpr int periods = 100000;
constexpr int areas = 20;

inline QDate start(int seq)
{
    return QDate(2000, 1, 1).addDays(seq);
}

// Periods a benchmark creates, from 2400-01-01 on, far from the filled ones; bench.sh
// deletes them after each run.
inline QDate freshStart(int n)
{
    return QDate(2400, 1, 1).addDays(n);
}

} // namespace filled
