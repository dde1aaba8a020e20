#pragma once

#include "core/AppError.h"

#include <optional>

struct ClientApi;
struct st_mysql;

namespace db {

// What a server just connected to says of itself: whether it is a node of a Galera
// cluster and, if so, whether it may be used. A node out of its group completes the
// handshake yet refuses every statement, so connecting must pass it over like a server
// that did not answer.
struct ClusterDetection
{
    bool clusterNode = false;
    // Why the node may not be used (it is out of its group, or the question failed); none
    // when it may, and for a server that is no cluster node.
    std::optional<AppError> refusal;

    // Asks the server on `handle`. Touches nothing but its arguments, so it may run on a
    // worker thread.
    static ClusterDetection ask(const ClientApi& api, st_mysql* handle);
};

} // namespace db
