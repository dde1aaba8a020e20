#pragma once

#include <QDate>
#include <QtGlobal>

// The benchmarks' table as scripts/bench.sh fills it: one period a day from 2000-01-01,
// a week long each, for every one of the twenty areas. 100,000 periods (2,000,000 rows)
// unless BENCH_PERIODS names fewer, to try the benchmarks out on a small table quickly.
namespace filled {

constexpr int fullPeriods = 100000;
constexpr int areas = 20;

inline int periods()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("BENCH_PERIODS", &ok);
    return ok && n > 0 ? n : fullPeriods;
}

inline qlonglong rows()
{
    return qlonglong(periods()) * areas;
}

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
