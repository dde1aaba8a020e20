#include "db/HostList.h"

#include "core/AppError.h"

namespace db {

QString HostAddress::text() const
{
    if (port == 0)
        return host;
    const QString name = host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
    return QStringLiteral("%1:%2").arg(name).arg(port);
}

namespace {

unsigned parsePort(const QString& item, const QString& digits)
{
    bool ok = false;
    const uint port = digits.toUInt(&ok);
    if (!ok || port == 0 || port > 65535 || digits.startsWith(QLatin1Char('+')))
        throw AppError(QStringLiteral("Porta inválida no servidor \"%1\" de HostName").arg(item),
                       AppError::Kind::BadSetting);
    return port;
}

HostAddress parseItem(const QString& item)
{
    if (item.startsWith(QLatin1Char('['))) {
        const qsizetype close = item.indexOf(QLatin1Char(']'));
        if (close < 0)
            throw AppError(QStringLiteral("Endereço inválido no servidor \"%1\" de HostName").arg(item),
                           AppError::Kind::BadSetting);
        const QString host = item.mid(1, close - 1);
        const QString rest = item.mid(close + 1);
        if (rest.isEmpty())
            return {host, 0};
        if (!rest.startsWith(QLatin1Char(':')))
            throw AppError(QStringLiteral("Endereço inválido no servidor \"%1\" de HostName").arg(item),
                           AppError::Kind::BadSetting);
        return {host, parsePort(item, rest.mid(1))};
    }
    // More than one colon: an IPv6 address without a port.
    if (item.count(QLatin1Char(':')) != 1)
        return {item, 0};
    const qsizetype colon = item.indexOf(QLatin1Char(':'));
    return {item.left(colon).trimmed(), parsePort(item, item.mid(colon + 1).trimmed())};
}

} // namespace

QList<HostAddress> parseHostList(const QString& value)
{
    QList<HostAddress> hosts;
    for (const QString& part : value.split(QLatin1Char(','))) {
        const QString item = part.trimmed();
        if (!item.isEmpty())
            hosts << parseItem(item);
    }
    if (hosts.isEmpty())
        hosts << HostAddress{};
    return hosts;
}

QList<int> failoverOrder(int current, int count)
{
    QList<int> order;
    for (int step = 1; step <= count; ++step)
        order << (current + step) % count;
    return order;
}

} // namespace db
