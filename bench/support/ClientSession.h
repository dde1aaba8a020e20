#pragma once

#include "bench/support/Series.h"

#include <QProcess>
#include <QString>

// Ends a benchmark whose inputs or peer are not what it claims, naming the benchmark.
[[noreturn]] void benchQuit(const QString& why);
// The root password that scripts/dbserver.sh (or cluster.sh) wrote into `rootCnf`; quits
// when the file cannot be read.
QString rootPasswordIn(const QString& rootCnf);

// One session of the mariadb command-line client, the peer the benchmarks compare with. A
// step is timed from writing its statements to reading the marker that a select after them
// prints; the marker alone is timed just before each step, and the median of those times
// is taken off every step at the end, which leaves what the client took for the statements.
class ClientSession
{
public:
    ClientSession(const QString& rootCnf, const QString& database);
    ~ClientSession();
    ClientSession(const ClientSession&) = delete;
    ClientSession& operator=(const ClientSession&) = delete;

    // Milliseconds for `statements` and the marker; `rows` receives the lines of rows the
    // statements printed.
    double time(const QString& statements, int& rows);
    [[nodiscard]] const Series& markers() const { return m_markers; }

private:
    double roundTrip(const QString& statements, int* rows = nullptr);

    QProcess m_process;
    int m_count = 0;
    Series m_markers;
};
