#pragma once

#include <QHash>
#include <QString>

struct ClientApi;
struct st_mysql;

namespace db {

// Whether a node of a Galera cluster may be used. A node that lost the majority still
// completes the handshake and answers a ping, yet refuses every statement on a table
// (error 1047) until it is back in the group: the program must leave it as it would leave
// a server that went away.
struct NodeState
{
    bool answered = false; // false when the question itself failed
    bool ready = false;
    // Why the node may not be used ("wsrep_cluster_status non-Primary, ..."), or, when it
    // did not answer, the client library's error; empty when ready.
    QString why;
    unsigned errorNumber = 0; // the failed question's error; 0 when it answered

    // Ready only when the node says wsrep_ready ON, wsrep_cluster_status Primary and
    // wsrep_local_state_comment Synced; `status` maps those names (lower case) to their
    // values, a missing one counting as wrong.
    static NodeState fromStatus(const QHash<QString, QString>& status);

    // Asks the node with one SHOW, which a node out of the group still answers and which
    // never waits for the group, whatever the session's wsrep_sync_wait. Touches nothing
    // but its arguments, so it may run on a worker thread.
    static NodeState read(const ClientApi& api, st_mysql* handle);
};

} // namespace db
