/*
 * Tries the hosts in failover order through the caller's function and stops at the first that
 * connects. For each host passed over it keeps a short reason, and it keeps the full error and
 * details for the combined failure.
 */
#include "db/HostFailover.h"

#include "db/Messages.h"

#include <QStringList>

namespace db {

HostFailover::HostFailover(QList<HostAddress> hosts, int current)
    : m_hosts(std::move(hosts)), m_current(current)
{
}

QList<int> HostFailover::order() const
{
    const int count = static_cast<int>(m_hosts.size());
    // Starting "after" the last host makes the first one come first.
    return failoverOrder(m_current >= 0 ? m_current : count - 1, count);
}

HostFailover::Result HostFailover::run(const TryHost& tryHost) const
{
    Result result;
    QStringList errors, details;
    for (const int i : order()) {
        const HostAddress& host = m_hosts[i];
        const std::optional<AppError> failed = tryHost(host);
        if (!failed) {
            result.host = i;
            return result;
        }
        // skipReason shortens unknown-host and no-answer errors by their native code; other errors
        // keep their own text.
        result.skipped << SkippedHost{host.text(), skipReason(failed->nativeCode(), failed->text())};
        // A single host fails with its own message, as it always has.
        if (m_hosts.size() == 1) {
            result.error = failed;
            return result;
        }
        errors << messages::prefixed(host.text(), failed->text());
        details << messages::prefixed(host.text(), failed->details());
    }
    // Reached only when every host failed: the summary line, then one "host: error" line per host,
    // and the server's words likewise in the details.
    result.error = AppError(messages::nenhumServidor() + QLatin1Char('\n') + errors.join(QLatin1Char('\n')),
                            AppError::Kind::CannotConnect)
                       .withDetails(details.join(QLatin1Char('\n')));
    return result;
}

} // namespace db
