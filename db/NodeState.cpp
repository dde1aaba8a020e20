/*
 * Asks a node for its Galera status with one SHOW and judges the answer. read gathers the rows
 * into a map keyed by lower-cased name and hands it to fromStatus, which checks each entry of
 * Required. A failed query or result gives an unanswered state that carries the client library's
 * error text and number.
 */
#include "db/NodeState.h"

#include "db/ClientApi.h"

#include <QStringList>
#include <array>
#include <string_view>
#include <utility>

namespace db {

namespace {

// Each status a usable node reports, with the value it must have.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> Required{{
    {"wsrep_ready", "ON"},
    {"wsrep_cluster_status", "Primary"},
    {"wsrep_local_state_comment", "Synced"},
}};

} // namespace

NodeState NodeState::fromStatus(const QHash<QString, QString>& status)
{
    QStringList wrong;
    for (const auto& [name, wanted] : Required) {
        const QString key = QString::fromLatin1(name);
        const QString value = status.value(key);
        // Names are checked in table order, and a missing one reads as an empty value shown as
        // "?": a missing wsrep_ready on a non-Primary node gives "wsrep_ready ?,
        // wsrep_cluster_status non-Primary".
        if (value != QLatin1String(wanted))
            wrong << QStringLiteral("%1 %2").arg(key, value.isEmpty() ? QStringLiteral("?") : value);
    }
    return {true, wrong.isEmpty(), wrong.join(QStringLiteral(", ")), 0};
}

NodeState NodeState::read(const ClientApi& a, MYSQL* m)
{
    static constexpr std::string_view sql = "SHOW GLOBAL STATUS WHERE Variable_name IN "
                                            "('wsrep_ready', 'wsrep_cluster_status', "
                                            "'wsrep_local_state_comment')";
    MYSQL_RES* r = nullptr;
    if (a.real_query(m, sql.data(), static_cast<unsigned long>(sql.size())) != 0 || !(r = a.store_result(m)))
        return {false, false, QString::fromUtf8(a.error(m)), a.errnum(m)};
    QHash<QString, QString> status;
    while (MYSQL_ROW row = a.fetch_row(r)) {
        // A row with a NULL name or value is skipped, so that name counts as missing.
        if (row[0] && row[1])
            status.insert(QString::fromLatin1(row[0]).toLower(), QString::fromLatin1(row[1]));
    }
    a.free_result(r);
    return fromStatus(status);
}

} // namespace db
