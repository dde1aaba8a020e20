#pragma once

#include "core/AppError.h"
#include "db/HostList.h"

#include <QList>
#include <functional>
#include <optional>

namespace db {

// Goes through the servers of the host setting until one takes the connection. Without a
// host in use the list is tried from its first entry; after losing the one in use, the
// hosts after it come first and it comes last (see failoverOrder), so that a copy moves on
// to another node instead of waiting for the one that just failed. Knows nothing of the
// client library: the caller's function makes each try.
class HostFailover
{
public:
    // Tries one host: no error when the connection is made, otherwise why it failed.
    using TryHost = std::function<std::optional<AppError>(const HostAddress& host)>;

    struct Result
    {
        int host = -1; // the host connected to, by index; -1 when none
        // Why no host took the connection: a single host's own error, as it always was,
        // or, for a list, every entry with its error. None when one did.
        std::optional<AppError> error;
        // The hosts tried and passed over, in the order tried, each with why.
        QList<SkippedHost> skipped;
    };

    // `current`: the index of the host in use, -1 when none.
    HostFailover(QList<HostAddress> hosts, int current);

    // The hosts to try, by index, first to last.
    [[nodiscard]] QList<int> order() const;
    // Tries the hosts in order and stops at the first that takes the connection.
    [[nodiscard]] Result run(const TryHost& tryHost) const;

private:
    QList<HostAddress> m_hosts;
    int m_current;
};

} // namespace db
