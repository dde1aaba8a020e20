/*
 * Parses the comma-separated host setting into addresses and sets aside entries with a bad port or
 * an open bracket, each with a short reason. It also writes an address back as text, shortens
 * connection errors for the skipped list, and computes the wrap-around failover order.
 * readHostSetting and parseHostList share one parse: the first keeps the bad entries, and the
 * second drops them and throws when none is left.
 */
#include "db/HostList.h"

#include "core/AppError.h"
#include "db/Messages.h"

#include <errmsg.h>
#include <optional>

namespace db {

QString HostAddress::text() const
{
    if (port == 0)
        return host;
    // An IPv6 literal is bracketed so that its port stays apart: host ::1 with port 3307 gives
    // [::1]:3307.
    const QString name = host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
    return QStringLiteral("%1:%2").arg(name).arg(port);
}

namespace {

// An entry read: its server, or why it names none (the full message and the few words).
struct Entry
{
    HostAddress address;
    QString error;
    QString reason;
    QString item;
};

Entry good(const QString& host, unsigned port)
{
    return {{host, port}, {}, {}, {}};
}

Entry badPort(const QString& item)
{
    return {{}, messages::portaInvalidaEm(item), messages::portaInvalida(), item};
}

Entry badAddress(const QString& item)
{
    return {{}, messages::enderecoInvalidoEm(item), messages::enderecoInvalido(), item};
}

std::optional<unsigned> parsePort(const QString& digits)
{
    bool ok = false;
    const uint port = digits.toUInt(&ok);
    // 0, values above 65535 and a leading '+' are all refused as ports.
    if (!ok || port == 0 || port > 65535 || digits.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return port;
}

Entry parseItem(const QString& item)
{
    if (item.startsWith(QLatin1Char('['))) {
        const qsizetype close = item.indexOf(QLatin1Char(']'));
        if (close < 0)
            return badAddress(item);
        // The brackets are stripped: "[db1]" gives db1 on port 0, and anything after ']' other
        // than ":port" makes the entry invalid.
        const QString host = item.mid(1, close - 1);
        const QString rest = item.mid(close + 1);
        if (rest.isEmpty())
            return good(host, 0);
        if (!rest.startsWith(QLatin1Char(':')))
            return badAddress(item);
        const auto port = parsePort(rest.mid(1));
        return port ? good(host, *port) : badPort(item);
    }
    // More than one colon: an IPv6 address without a port.
    if (item.count(QLatin1Char(':')) != 1)
        return good(item, 0);
    const qsizetype colon = item.indexOf(QLatin1Char(':'));
    // "db1: 3307" gives db1 on port 3307; "db1:" or "db1:abc" is a bad port.
    const auto port = parsePort(item.mid(colon + 1).trimmed());
    return port ? good(item.left(colon).trimmed(), *port) : badPort(item);
}

// Every entry of the setting, good and bad, in order.
QList<Entry> entries(const QString& value)
{
    QList<Entry> all;
    for (const QString& part : value.split(QLatin1Char(','))) {
        const QString item = part.trimmed();
        if (!item.isEmpty())
            all << parseItem(item);
    }
    return all;
}

} // namespace

HostSetting readHostSetting(const QString& value)
{
    const QList<Entry> all = entries(value);
    HostSetting setting;
    for (const Entry& e : all) {
        if (e.error.isEmpty())
            setting.hosts << e.address;
        else
            setting.skipped << SkippedHost{e.item, e.reason};
    }
    // An all-blank value still yields one empty host, the library's default; a value with only bad
    // entries yields none.
    if (all.isEmpty())
        setting.hosts << HostAddress{};
    return setting;
}

QList<HostAddress> parseHostList(const QString& value)
{
    const QList<Entry> all = entries(value);
    QList<HostAddress> hosts;
    for (const Entry& e : all) {
        if (e.error.isEmpty())
            hosts << e.address;
    }
    if (all.isEmpty())
        hosts << HostAddress{};
    // Possible only when every entry was bad, so the list is not empty and first() names the first
    // bad one.
    if (hosts.isEmpty())
        throw AppError(all.first().error, AppError::Kind::BadSetting);
    return hosts;
}

QString skipReason(unsigned errorNumber, const QString& errorText)
{
    switch (errorNumber) {
    case CR_UNKNOWN_HOST:
        return messages::nomeNaoEncontrado();
    case CR_CONNECTION_ERROR:
    case CR_CONN_HOST_ERROR:
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
        return messages::naoRespondeu();
    default:
        return errorText;
    }
}

QList<int> failoverOrder(int current, int count)
{
    QList<int> order;
    // Current 1 of 3 gives 2, 0, 1, with the failed host last; a count of 0 gives an empty list.
    for (int step = 1; step <= count; ++step)
        order << (current + step) % count;
    return order;
}

} // namespace db
