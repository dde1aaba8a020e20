/*
 * Passes the query's reset, current-row, state and current-row value changes on as a single
 * recordChanged, and lets a bound control open edit mode on a browsed row when auto-edit is on.
 */
#include "db/DataSource.h"

#include "db/Query.h"

namespace db {

DataSource::DataSource(Query& query, QObject* parent) : QObject(parent), m_query(query)
{
    connect(&m_query, &Query::reset, this, &DataSource::recordChanged);
    connect(&m_query, &Query::currentChanged, this, &DataSource::recordChanged);
    connect(&m_query, &Query::rowChanged, this, [this](int row) {
        // A change to any other row leaves the shown values as they are.
        if (row == m_query.currentRow())
            emit recordChanged();
    });
    connect(&m_query, &Query::stateChanged, this, &DataSource::recordChanged);
}

bool DataSource::startEdit()
{
    const Query::State s = m_query.state();
    if (s == Query::State::Edit || s == Query::State::Insert)
        return true;
    // Refused when auto-edit is off, the query is not browsing, or there is no current row.
    if (!m_autoEdit || s != Query::State::Browse || m_query.currentRow() < 0)
        return false;
    m_query.edit();
    return true;
}

} // namespace db
