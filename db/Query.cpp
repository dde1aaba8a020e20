#include "db/Query.h"

#include "core/AppError.h"
#include "db/BusyScope.h"
#include "db/ClientApi.h"
#include "db/Connection.h"
#include "db/Messages.h"
#include "db/StatementText.h"
#include "db/SystemZone.h"
#include "db/ValueConversion.h"

#include <algorithm>
#include <stdexcept>

namespace db {

Query::Query(Connection& connection, QObject* parent) : QObject(parent), m_connection(connection)
{
    QObject::connect(&m_connection, &Connection::closedAfterFailure, this, &Query::connectionLost);
}

void Query::fail(const QString& message, AppError::Kind kind) const
{
    throw AppError(messages::prefixed(objectName(), message), kind);
}

void Query::rethrow(const AppError& error) const
{
    throw error.withText(messages::prefixed(objectName(), error.text()));
}

void Query::requireOpen() const
{
    if (m_state == State::Inactive)
        fail(messages::closedDataSet(), AppError::Kind::Closed);
}

int Query::columnIndex(const QString& name) const
{
    // Callers name columns as the table spells them: the exact match is tried first, as a
    // long history reads dozens of fields per row. Letter case folds per character, so a
    // name of another length never matches.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].name == name)
            return i;
    }
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].name.size() == name.size() &&
            m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int Query::requireField(const QString& name) const
{
    const int i = m_state == State::Inactive ? -1 : columnIndex(name);
    if (i < 0)
        fail(messages::fieldNotFound(name), AppError::Kind::NotFound);
    return i;
}

void Query::setSql(const QString& sql)
{
    close();
    m_closedByOutage = false;
    m_sql = sql;
}

void Query::open()
{
    if (isOpen())
        return;
    fetch();
    m_closedByOutage = false;
    setCurrent(m_rows.isEmpty() ? -1 : 0);
    m_atEnd = m_rows.isEmpty();
    setState(State::Browse);
    emit reset();
}

void Query::fetch()
{
    Connection& c = m_connection;
    const QByteArray text = m_sql.toUtf8();
    MYSQL* m = c.handle();
    const ClientApi& a = c.api();
    BusyScope busy;
    bool sent = false;
    MYSQL_RES* result = nullptr;
    // The statement and the reading of its rows wait for the server; the rows are turned
    // into values here.
    c.call([&] {
        sent = a.real_query(m, text.constData(), static_cast<unsigned long>(text.size())) == 0;
        if (sent)
            result = a.store_result(m);
    });
    if (!sent)
        c.throwLastError(objectName());
    if (!result) {
        if (a.field_count(m) != 0)
            c.throwLastError(objectName());
        fail(messages::noRows(), AppError::Kind::Other);
    }
    const unsigned n = a.num_fields(result);
    const MYSQL_FIELD* fields = a.fetch_fields(result);
    // A data set reads the same columns time after time: their description is made once and
    // kept while the server describes them byte for byte the same way.
    if (!describedAsBefore(fields, n)) {
        QVector<Column> columns;
        QVector<FieldBytes> described;
        columns.reserve(static_cast<qsizetype>(n));
        described.reserve(static_cast<qsizetype>(n));
        for (unsigned i = 0; i < n; ++i) {
            const MYSQL_FIELD& f = fields[i];
            const bool isKey = (f.flags & PRI_KEY_FLAG) != 0;
            columns.push_back({QString::fromUtf8(f.name), QString::fromUtf8(f.org_table),
                               QString::fromUtf8(f.db), static_cast<int>(f.type), isKey});
            described.push_back({f.name, f.org_table, f.db, static_cast<int>(f.type), isKey});
        }
        m_describedColumns = std::move(columns);
        m_described = std::move(described);
    }
    const QVector<Column>& columns = m_describedColumns;
    QVector<QVector<QVariant>> rows;
    rows.reserve(static_cast<qsizetype>(a.num_rows(result)));
    const bool hasDateTimes =
        a.num_rows(result) > 0 &&
        std::any_of(columns.cbegin(), columns.cend(), [](const Column& c) { return isDateTimeType(c.type); });
    const SystemZone localTime;
    const SystemZone& zone = hasDateTimes ? SystemZone::current() : localTime;
    while (MYSQL_ROW row = a.fetch_row(result)) {
        const unsigned long* lengths = a.fetch_lengths(result);
        QVector<QVariant> values(static_cast<qsizetype>(n));
        for (unsigned i = 0; i < n; ++i)
            values[i] = valueFromText(columns[i].type, row[i], lengths[i], zone);
        rows.push_back(std::move(values));
    }
    a.free_result(result);
    m_columns = columns;
    m_rows = std::move(rows);
}

bool Query::describedAsBefore(const st_mysql_field* fields, unsigned count) const
{
    if (static_cast<qsizetype>(count) != m_described.size())
        return false;
    for (unsigned i = 0; i < count; ++i) {
        const MYSQL_FIELD& f = fields[i];
        const FieldBytes& d = m_described[static_cast<qsizetype>(i)];
        if (d.type != static_cast<int>(f.type) || d.isKey != ((f.flags & PRI_KEY_FLAG) != 0) ||
            d.name != f.name || d.table != f.org_table || d.database != f.db)
            return false;
    }
    return true;
}

void Query::connectionLost()
{
    // What the user typed outlives an outage: it is stored, through the same conflict
    // check, once the connection is back.
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    const QVariant key = currentKey();
    const bool wasOpen = isOpen();
    close();
    if (wasOpen) {
        m_closedByOutage = true;
        m_keyBeforeOutage = key;
    }
}

void Query::reopen()
{
    if (!canReopen())
        requireOpen();
    const QVariant key = m_keyBeforeOutage;
    open();
    const int row = rowWithKey(key);
    if (row >= 0)
        setCurrent(row);
}

QVariant Query::currentKey() const
{
    const int key = keyColumnOrMinus();
    return key >= 0 && m_current >= 0 && m_current < m_rows.size() ? m_rows[m_current][key] : QVariant();
}

int Query::rowWithKey(const QVariant& key) const
{
    const int k = keyColumnOrMinus();
    if (key.isNull() || k < 0)
        return -1;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (sameValue(m_rows[i][k], key))
            return i;
    }
    return -1;
}

void Query::dropPending()
{
    m_pending = PendingRow();
}

void Query::close()
{
    if (m_state == State::Inactive)
        return;
    dropPending();
    m_rows.clear();
    m_columns.clear();
    m_atEnd = true;
    setCurrent(-1);
    setState(State::Inactive);
    emit reset();
}

int Query::recordCount() const
{
    requireOpen();
    return rowCount();
}

void Query::first()
{
    requireOpen();
    leavePending();
    setCurrent(m_rows.isEmpty() ? -1 : 0);
    m_atEnd = m_rows.isEmpty();
}

void Query::next()
{
    requireOpen();
    leavePending();
    if (m_current + 1 < m_rows.size()) {
        setCurrent(m_current + 1);
        m_atEnd = false;
    } else {
        m_atEnd = true;
    }
}

void Query::moveTo(int row)
{
    requireOpen();
    if (row < 0 || row >= m_rows.size() || row == m_current)
        return;
    leavePending();
    // Dropping a pending new row may have shortened the list.
    setCurrent(qMin(row, static_cast<int>(m_rows.size()) - 1));
    m_atEnd = false;
}

void Query::leavePending()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    if (isModified())
        post();
    else
        cancel();
}

QVariant Query::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return {};
    if (row == m_current && (m_state == State::Edit || m_state == State::Insert))
        return m_pending.value(column);
    return m_rows[row][column];
}

QVariant Query::fieldValue(const QString& name) const
{
    return value(m_current, requireField(name));
}

void Query::setFieldValue(const QString& name, const QVariant& v)
{
    const int i = requireField(name);
    if (m_state != State::Edit && m_state != State::Insert)
        fail(messages::notEditing(), AppError::Kind::Closed);
    m_pending.set(i, normalizedValue(m_columns[i].type, v));
    emit rowChanged(m_current);
}

bool Query::isModified() const
{
    return (m_state == State::Edit || m_state == State::Insert) && m_pending.isModified();
}

void Query::append()
{
    requireOpen();
    leavePending();
    const int row = static_cast<int>(m_rows.size());
    m_rows.push_back(QVector<QVariant>(m_columns.size()));
    m_pending = PendingRow::insert(m_columns.size());
    emit rowsInserted(row);
    setState(State::Insert);
    setCurrent(row);
    m_atEnd = false;
}

void Query::edit()
{
    requireOpen();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_current < 0)
        fail(messages::noRowToEdit(), AppError::Kind::NotFound);
    m_pending = PendingRow::update(m_rows[m_current]);
    setState(State::Edit);
}

void Query::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        fail(messages::notEditing(), AppError::Kind::Closed);
    if (m_state == State::Insert)
        insertPending();
    else if (isModified())
        updatePending();
    m_rows[m_current] = m_pending.values();
    dropPending();
    setState(State::Browse);
    emit rowChanged(m_current);
}

void Query::cancel()
{
    if (m_state == State::Insert) {
        const int row = m_current;
        m_rows.removeAt(row);
        dropPending();
        setState(State::Browse);
        emit rowRemoved(row);
        setCurrent(qMin(row, static_cast<int>(m_rows.size()) - 1));
        m_atEnd = m_rows.isEmpty();
    } else if (m_state == State::Edit) {
        dropPending();
        setState(State::Browse);
        emit rowChanged(m_current);
    }
}

void Query::refresh()
{
    requireOpen();
    if (m_pending.isStale()) {
        const PendingRow dropped = m_pending;
        cancel();
        if (m_conflicts && dropped.isModified())
            m_conflicts->changeDropped(*this, dropped);
    } else {
        leavePending();
    }
    const QVariant key = currentKey();
    const int oldRow = m_current;
    fetch();
    int row = rowWithKey(key);
    if (row < 0 && !m_rows.isEmpty())
        row = qBound(0, oldRow, static_cast<int>(m_rows.size()) - 1);
    m_current = -2; // makes setCurrent announce the row even when the index is the same
    setCurrent(row);
    m_atEnd = m_rows.isEmpty();
    emit reset();
}

QString Query::tableName() const
{
    for (const Column& c : m_columns) {
        if (!c.table.isEmpty())
            return StatementText::table(c.database, c.table);
    }
    fail(messages::noTableToStore(), AppError::Kind::Other);
}

int Query::keyColumnOrMinus() const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].isKey)
            return i;
    }
    return -1;
}

int Query::keyColumn() const
{
    const int k = keyColumnOrMinus();
    if (k < 0)
        fail(messages::noPrimaryKey(), AppError::Kind::Other);
    return k;
}

void Query::insertPending()
{
    QStringList names;
    QVariantList values;
    for (const int i : m_pending.changedColumns()) {
        names << m_columns[i].name;
        values << m_pending.value(i);
    }
    const QString sql = StatementText::insert(tableName(), names);
    const int key = keyColumnOrMinus();
    Connection::WriteResult result;
    try {
        result = m_connection.executePrepared(sql, values);
    } catch (const AppError& e) {
        rethrow(e);
    }
    // The new key lets the row be edited later without selecting it again.
    if (key >= 0 && m_pending.value(key).isNull() && result.insertId != 0)
        m_pending.fill(key, static_cast<qlonglong>(result.insertId));
}

qsizetype Query::rowsPerStatement(qsizetype columnCount)
{
    // The server takes at most 65,535 placeholders in one statement.
    return qMax<qsizetype>(1, 65535 / qMax<qsizetype>(1, columnCount));
}

void Query::insertRows(const QStringList& columnNames, const QList<QVariantList>& rows)
{
    requireOpen();
    for (const QVariantList& row : rows) {
        if (row.size() != columnNames.size())
            throw std::invalid_argument("insertRows: a row's value count differs from the column count");
    }
    // Only the check matters here: an unknown column fails before anything is sent.
    for (const QString& name : columnNames)
        static_cast<void>(requireField(name));
    // The text is kept for the next call with the same table, columns and row count: a
    // command that inserts the same kind of rows each time reuses it, and the connection
    // keeps the statement prepared for that text.
    const QString table = tableName();
    if (table != m_insert.table || columnNames != m_insert.columns) {
        QStringList names;
        for (const QString& name : columnNames)
            names << m_columns[requireField(name)].name;
        m_insert.table = table;
        m_insert.columns = columnNames;
        m_insert.names = names;
        m_insert.rows = 0;
        m_insert.sql.clear();
    }
    const qsizetype perStatement = rowsPerStatement(columnNames.size());
    for (qsizetype from = 0; from < rows.size(); from += perStatement) {
        const qsizetype count = qMin(perStatement, rows.size() - from);
        if (count != m_insert.rows) {
            m_insert.sql = StatementText::insert(table, m_insert.names, count);
            m_insert.rows = count;
        }
        QVariantList values;
        values.reserve(count * columnNames.size());
        for (qsizetype r = from; r < from + count; ++r)
            values << rows[r];
        try {
            m_connection.executePrepared(m_insert.sql, values);
        } catch (const AppError& e) {
            rethrow(e);
        }
    }
}

void Query::updatePending()
{
    const int key = keyColumn();
    // Goes round again only when guarded columns moved on the server and the user chose to
    // store the change over their new values.
    for (;;) {
        const QList<int> moved = m_pending.movedColumns();
        if (!moved.isEmpty()) {
            if (!m_conflicts || !m_conflicts->storeOverMovedColumns(*this, moved)) {
                // Kept as typed; a refresh drops it and says so, as for any refused row.
                m_pending.markStale();
                fail(messages::notStored(), AppError::Kind::Declined);
            }
            m_pending.acceptMoves();
        }
        const QList<int> changed = m_pending.changedColumns();
        const QList<int> checked = guardedUnchanged();
        QStringList names, checkedNames;
        QVariantList values, readValues;
        for (const int i : changed) {
            names << m_columns[i].name;
            values << m_pending.value(i);
            readValues << m_pending.read()[i];
        }
        for (const int i : checked) {
            checkedNames << m_columns[i].name;
            readValues << m_pending.read()[i];
        }
        values << m_pending.read()[key];
        values << readValues;
        const QString sql = StatementText::update(tableName(), names, m_columns[key].name, checkedNames);
        Connection::WriteResult result;
        try {
            result = m_connection.executePrepared(sql, values);
        } catch (const AppError& e) {
            // A cluster refuses the later of two updates of one row made through different
            // nodes at the same instant: the same case as a row found changed.
            if (e.kind() == AppError::Kind::WriteConflict) {
                m_pending.markStale();
                throw AppError(messages::prefixed(objectName(), messages::changedByOtherUser()),
                               AppError::Kind::ChangedByOtherUser, e.nativeCode());
            }
            rethrow(e);
        }
        if (result.affectedRows > 0 || explainMissedUpdate(key))
            return;
    }
}

QList<int> Query::guardedUnchanged() const
{
    QList<int> columns;
    for (const QString& name : m_guarded) {
        const int i = columnIndex(name);
        if (i >= 0 && !m_pending.isChanged(i) && !columns.contains(i))
            columns << i;
    }
    return columns;
}

bool Query::explainMissedUpdate(int key)
{
    // The row as the server holds it now, in the columns the update looked at.
    const QList<int> changed = m_pending.changedColumns();
    const QList<int> guarded = guardedUnchanged();
    QStringList names;
    for (const int i : changed + guarded)
        names << StatementText::quoted(m_columns[i].name);
    const QVariant& keyValue = m_pending.read()[key];
    const QString keyText =
        isIntegerType(m_columns[key].type)
            ? QString::number(keyValue.toLongLong())
            : QLatin1Char('\'') + m_connection.escape(keyValue.toString()) + QLatin1Char('\'');
    Query server(m_connection);
    server.setObjectName(objectName());
    server.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                      .arg(names.join(QLatin1Char(',')), tableName(),
                           StatementText::quoted(m_columns[key].name), keyText));
    server.open();
    if (server.rowCount() == 0) {
        // Storing can never succeed now, and the program never puts a deleted row back.
        m_pending.markStale();
        if (m_conflicts)
            throw AppError(m_conflicts->rowDeletedText(*this, m_pending), AppError::Kind::RowDeleted);
        fail(messages::rowDeleted(), AppError::Kind::RowDeleted);
    }
    // This very change, which reached the server after the user stopped waiting for its
    // answer: nothing is left to store.
    bool arrived = !changed.isEmpty();
    for (qsizetype c = 0; c < changed.size(); ++c)
        arrived = arrived && sameValue(server.value(0, static_cast<int>(c)), m_pending.value(changed[c]));
    if (arrived)
        return true;
    int at = 0;
    bool collided = false;
    for (const int i : changed)
        collided = collided || !sameValue(server.value(0, at++), m_pending.read()[i]);
    QList<int> moved;
    for (const int i : guarded) {
        const QVariant now = server.value(0, at++);
        if (!sameValue(now, m_pending.read()[i])) {
            moved << i;
            m_pending.takeServerValue(i, now);
            m_rows[m_current][i] = now;
        }
    }
    // The grid shows what the server holds now, whatever is decided.
    if (!moved.isEmpty())
        emit rowChanged(m_current);
    // Another copy stored its own value in a column this one changed (or the row changed
    // again while it was being looked at): the user must see it before typing again.
    if (collided || moved.isEmpty() || !m_conflicts) {
        m_pending.markStale();
        fail(messages::changedByOtherUser(), AppError::Kind::ChangedByOtherUser);
    }
    return false;
}

void Query::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged(s);
}

void Query::setCurrent(int row)
{
    if (m_current == row)
        return;
    m_current = row;
    emit currentChanged(row);
}

} // namespace db
