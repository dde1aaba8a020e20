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

// The host setting as a list, for a group of servers that hold the same data: names
// separated by commas, each with an optional ":port"; an IPv6 address takes a port only
// in brackets ("[::1]:3307"). Blanks around a name and empty items are ignored. A value
// with no name at all gives one empty host, which the client library reads as its
// default, exactly as a single host always has. Throws AppError on a port that is not a
// number from 1 to 65535.
QList<HostAddress> parseHostList(const QString& value);

// Where to start after the connection to `current` of `count` hosts was lost: the hosts
// after it first, wrapping round, and the one that failed last.
QList<int> failoverOrder(int current, int count);

} // namespace db
