#include "db/ClusterDetection.h"

#include "db/ClientApi.h"
#include "db/Messages.h"
#include "db/NodeState.h"
#include "db/ServerErrors.h"

#include <string_view>

namespace db {

namespace {

// A Galera node says so in @@wsrep_on; a plain MariaDB server has the variable set to 0,
// other servers do not have it, which is no error here.
bool isGaleraNode(const ClientApi& a, MYSQL* m)
{
    static constexpr std::string_view sql = "SELECT @@wsrep_on";
    if (a.real_query(m, sql.data(), static_cast<unsigned long>(sql.size())) != 0)
        return false;
    MYSQL_RES* r = a.store_result(m);
    if (!r)
        return false;
    MYSQL_ROW row = a.fetch_row(r);
    const bool on = row && row[0] && qstrcmp(row[0], "1") == 0;
    a.free_result(r);
    return on;
}

} // namespace

ClusterDetection ClusterDetection::ask(const ClientApi& a, MYSQL* m)
{
    if (!isGaleraNode(a, m))
        return {};
    const NodeState state = NodeState::read(a, m);
    if (state.ready)
        return {true, std::nullopt};
    // The node's own state names why; a question that failed is told as any failure.
    if (!state.answered)
        return {true, errorFor(state.errorNumber, state.why)};
    return {true, AppError(messages::noNaoPronto(state.why), AppError::Kind::CannotConnect, NodeNotReadyError)
                      .withDetails(state.why)};
}

} // namespace db
