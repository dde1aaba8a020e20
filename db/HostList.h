#pragma once

#include <QList>
#include <QString>

namespace db {

// One server of the host setting: a name or address and its port, 0 for the client
// library's default.
struct HostAddress
{
    QString host;
    unsigned port = 0;

    // As the user wrote it: "db1" or "db1:3307".
    [[nodiscard]] QString text() const;
    friend bool operator==(const HostAddress&, const HostAddress&) = default;
};

// An entry of the host setting that was not used, as written, and why in a few words.
struct SkippedHost
{
    QString entry;
    QString reason;
    friend bool operator==(const SkippedHost&, const SkippedHost&) = default;
};

// The host setting as a list, for a group of servers that hold the same data: names
// separated by commas, each with an optional ":port"; an IPv6 address takes a port only
// in brackets ("[::1]:3307"). Blanks around a name and empty items are ignored. A value
// with no name at all gives one empty host, which the client library reads as its
// default, exactly as a single host always has. An entry with a port that is not a number
// from 1 to 65535, or a bracket left open, names no server: it is left out of `hosts` and
// listed in `skipped`, so that the servers after it are still tried.
struct HostSetting
{
    QList<HostAddress> hosts;
    QList<SkippedHost> skipped;
};
HostSetting readHostSetting(const QString& value);

// The servers of readHostSetting. Throws AppError, naming the first bad entry, when every
// entry is bad: there is then no server to try.
QList<HostAddress> parseHostList(const QString& value);

// Why connecting to an entry failed, for the list of skipped entries: a few words for a
// name that does not resolve and for a server that did not answer, otherwise the error's
// own text (a refused login, a cluster node that is not ready).
QString skipReason(unsigned errorNumber, const QString& errorText);

// Where to start after the connection to `current` of `count` hosts was lost: the hosts
// after it first, wrapping round, and the one that failed last.
QList<int> failoverOrder(int current, int count);

} // namespace db
