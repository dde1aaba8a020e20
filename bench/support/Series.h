#pragma once

#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

// The figures of one measured step over the rounds of a benchmark: every benchmark prints
// the median and the range, never a mean, so that a load spike counts as one round.
struct Series
{
    std::vector<double> ms;
    [[nodiscard]] double median() const
    {
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    [[nodiscard]] double min() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
    [[nodiscard]] double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    // "median (min–max)" with `decimals` places.
    [[nodiscard]] QString text(int decimals) const
    {
        return QStringLiteral("%1 (%2–%3)")
            .arg(median(), 0, 'f', decimals)
            .arg(min(), 0, 'f', decimals)
            .arg(max(), 0, 'f', decimals);
    }
};

// Runs both sides of one round, the side that goes first changing every round, so that
// neither always pays for a cold cache or profits from the other's warm one.
inline void inTurn(int round, const std::function<void()>& ours, const std::function<void()>& theirs)
{
    if (round % 2 == 0) {
        ours();
        theirs();
    } else {
        theirs();
        ours();
    }
}

// Milliseconds since `t` started.
inline double elapsedMs(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// Milliseconds that `f` takes, by the monotonic clock.
inline double timeIt(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return elapsedMs(t);
}
