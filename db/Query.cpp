#include "db/Query.h"

#include "core/AppError.h"
#include "db/BusyScope.h"
#include "db/ClientApi.h"
#include "db/Connection.h"
#include "db/Messages.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimeZone>
#include <algorithm>
#include <stdexcept>

namespace db {

namespace {

bool isIntegerType(int t)
{
    return t == MYSQL_TYPE_TINY || t == MYSQL_TYPE_SHORT || t == MYSQL_TYPE_LONG || t == MYSQL_TYPE_INT24 ||
           t == MYSQL_TYPE_LONGLONG || t == MYSQL_TYPE_YEAR;
}

bool isDateTimeType(int t)
{
    return t == MYSQL_TYPE_DATETIME || t == MYSQL_TYPE_TIMESTAMP;
}

// "yyyy-mm-dd" as the server sends it; the zero date has no valid QDate.
QDate dateFromText(const char* d, unsigned long length)
{
    const auto digits = [d](int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; ++i)
            n = n * 10 + (d[i] - '0');
        return n;
    };
    if (length < 10)
        return {};
    return QDate(digits(0, 4), digits(5, 2), digits(8, 2));
}

// The system's zone, asked for again after a minute or when TZ changes: a local date-time
// made row by row asks the C library for the zone, and asking Qt for it reads the zone's
// file, each of which costs more than reading a whole row.
const QTimeZone& systemZone()
{
    struct Cache
    {
        QTimeZone zone;
        QByteArray tz;
        QElapsedTimer age;
    };
    thread_local Cache cache;
    const QByteArray tz = qgetenv("TZ");
    if (!cache.age.isValid() || cache.age.hasExpired(60000) || tz != cache.tz) {
        cache.zone = QTimeZone::systemTimeZone();
        cache.tz = tz;
        cache.age.start();
    }
    return cache.zone;
}

// `zone` is the system's zone (local time when it is not valid).
QVariant fromText(int type, const char* data, unsigned long length, const QTimeZone& zone)
{
    if (!data)
        return {};
    const QByteArray bytes = QByteArray::fromRawData(data, static_cast<qsizetype>(length));
    if (isIntegerType(type))
        return bytes.toLongLong();
    if (type == MYSQL_TYPE_FLOAT || type == MYSQL_TYPE_DOUBLE || type == MYSQL_TYPE_DECIMAL ||
        type == MYSQL_TYPE_NEWDECIMAL)
        return bytes.toDouble();
    // Parsed by hand: a format-driven parse costs more than the rest of reading a row.
    if (type == MYSQL_TYPE_DATE)
        return dateFromText(data, length);
    if (isDateTimeType(type)) {
        const QDate date = dateFromText(data, length);
        const auto two = [data](int at) { return (data[at] - '0') * 10 + (data[at + 1] - '0'); };
        const QTime time = length < 19 ? QTime(0, 0) : QTime(two(11), two(14), two(17));
        return zone.isValid() ? QDateTime(date, time, zone) : QDateTime(date, time);
    }
    return QString::fromUtf8(bytes);
}

// Brings a written value to the form that reading the column gives, so that a value set
// back to what was read counts as unchanged.
QVariant normalized(int type, const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (isIntegerType(type)) {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        return ok ? QVariant(n) : v;
    }
    if (type == MYSQL_TYPE_DATE) {
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().date();
        return v.typeId() == QMetaType::QDate ? v : QVariant(v.toDate());
    }
    if (isDateTimeType(type))
        return v.typeId() == QMetaType::QDate ? QVariant(QDateTime(v.toDate(), QTime(0, 0)))
                                              : QVariant(v.toDateTime());
    if (v.typeId() == QMetaType::QString)
        return v;
    return v.toString();
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

QString quoted(const QString& identifier)
{
    QString s = identifier;
    s.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + s + QLatin1Char('`');
}

} // namespace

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
    m_sql = sql;
}

void Query::open()
{
    if (isOpen())
        return;
    fetch();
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
    if (a.real_query(m, text.constData(), static_cast<unsigned long>(text.size())) != 0)
        c.throwLastError(objectName());
    MYSQL_RES* result = a.store_result(m);
    if (!result) {
        if (a.field_count(m) != 0)
            c.throwLastError(objectName());
        fail(QStringLiteral("O comando não devolveu registros"), AppError::Kind::Other);
    }
    const unsigned n = a.num_fields(result);
    const MYSQL_FIELD* fields = a.fetch_fields(result);
    // A data set reads the same columns time after time: their description is made once and
    // kept while the server describes them byte for byte the same way.
    QByteArray described;
    described.reserve(1024);
    for (unsigned i = 0; i < n; ++i) {
        const MYSQL_FIELD& f = fields[i];
        described.append(f.name).append('\0').append(f.org_table).append('\0').append(f.db).append('\0');
        described.append(static_cast<char>(f.type)).append((f.flags & PRI_KEY_FLAG) != 0 ? '1' : '0');
    }
    if (described != m_described) {
        QVector<Column> columns;
        columns.reserve(static_cast<qsizetype>(n));
        for (unsigned i = 0; i < n; ++i) {
            const MYSQL_FIELD& f = fields[i];
            columns.push_back({QString::fromUtf8(f.name), QString::fromUtf8(f.org_table),
                               QString::fromUtf8(f.db), static_cast<int>(f.type),
                               (f.flags & PRI_KEY_FLAG) != 0});
        }
        m_describedColumns = std::move(columns);
        m_described = std::move(described);
    }
    const QVector<Column>& columns = m_describedColumns;
    QVector<QVector<QVariant>> rows;
    rows.reserve(static_cast<qsizetype>(a.num_rows(result)));
    QTimeZone zone;
    if (a.num_rows(result) > 0 &&
        std::any_of(columns.cbegin(), columns.cend(), [](const Column& c) { return isDateTimeType(c.type); }))
        zone = systemZone();
    while (MYSQL_ROW row = a.fetch_row(result)) {
        const unsigned long* lengths = a.fetch_lengths(result);
        QVector<QVariant> values(static_cast<qsizetype>(n));
        for (unsigned i = 0; i < n; ++i)
            values[i] = fromText(columns[i].type, row[i], lengths[i], zone);
        rows.push_back(std::move(values));
    }
    a.free_result(result);
    m_columns = columns;
    m_rows = std::move(rows);
}

void Query::connectionLost()
{
    // What the user typed outlives an outage: it is stored, through the same conflict
    // check, once the connection is back.
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    close();
}

void Query::dropPending()
{
    m_pending.clear();
    m_changed.clear();
    m_pendingStale = false;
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
        return m_pending[column];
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
    const QVariant n = normalized(m_columns[i].type, v);
    m_pending[i] = n;
    m_changed.setBit(i, !sameValue(n, m_rows[m_current][i]) || m_state == State::Insert);
    if (m_state == State::Insert && n.isNull())
        m_changed.clearBit(i);
    emit rowChanged(m_current);
}

bool Query::isModified() const
{
    return (m_state == State::Edit || m_state == State::Insert) && m_changed.count(true) > 0;
}

void Query::append()
{
    requireOpen();
    leavePending();
    const int row = static_cast<int>(m_rows.size());
    m_rows.push_back(QVector<QVariant>(m_columns.size()));
    m_pending = m_rows.back();
    m_changed = QBitArray(m_columns.size());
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
        fail(QStringLiteral("Não há registro para editar"), AppError::Kind::NotFound);
    m_pending = m_rows[m_current];
    m_changed = QBitArray(m_columns.size());
    m_pendingStale = false;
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
    m_rows[m_current] = m_pending;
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
    if (m_pendingStale)
        cancel();
    else
        leavePending();
    const int key = keyColumnOrMinus();
    const QVariant currentKey = key >= 0 && m_current >= 0 ? m_rows[m_current][key] : QVariant();
    const int oldRow = m_current;
    fetch();
    int row = -1;
    if (!currentKey.isNull()) {
        const int k = keyColumnOrMinus();
        for (int i = 0; k >= 0 && i < m_rows.size(); ++i) {
            if (sameValue(m_rows[i][k], currentKey)) {
                row = i;
                break;
            }
        }
    }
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
            return c.database.isEmpty() ? quoted(c.table)
                                        : quoted(c.database) + QLatin1Char('.') + quoted(c.table);
    }
    fail(QStringLiteral("Não é possível gravar: o comando não indica a tabela"), AppError::Kind::Other);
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
        fail(QStringLiteral("Não é possível gravar: a tabela não tem chave primária"), AppError::Kind::Other);
    return k;
}

void Query::insertPending()
{
    QStringList names, marks;
    QVariantList values;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_changed.testBit(i)) {
            names << quoted(m_columns[i].name);
            marks << QStringLiteral("?");
            values << m_pending[i];
        }
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(tableName(), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    const int key = keyColumnOrMinus();
    Connection::WriteResult result;
    try {
        result = m_connection.executePrepared(sql, values);
    } catch (const AppError& e) {
        rethrow(e);
    }
    // The new key lets the row be edited later without selecting it again.
    if (key >= 0 && m_pending[key].isNull() && result.insertId != 0)
        m_pending[key] = static_cast<qlonglong>(result.insertId);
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
    for (const QString& name : columnNames)
        requireField(name);
    // The text is kept for the next call with the same table, columns and row count: a
    // command that inserts the same kind of rows each time reuses it, and the connection
    // keeps the statement prepared for that text.
    const QString table = tableName();
    if (table != m_insert.table || columnNames != m_insert.columns) {
        QStringList names;
        for (const QString& name : columnNames)
            names << quoted(m_columns[requireField(name)].name);
        m_insert.table = table;
        m_insert.columns = columnNames;
        m_insert.head =
            QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, names.join(QLatin1Char(',')));
        m_insert.tuple = QLatin1Char('(') +
                         QStringList(columnNames.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                         QLatin1Char(')');
        m_insert.rows = 0;
        m_insert.sql.clear();
    }
    const qsizetype perStatement = rowsPerStatement(columnNames.size());
    for (qsizetype from = 0; from < rows.size(); from += perStatement) {
        const qsizetype count = qMin(perStatement, rows.size() - from);
        if (count != m_insert.rows) {
            QString sql = m_insert.head;
            sql.reserve(sql.size() + count * (m_insert.tuple.size() + 1));
            for (qsizetype r = 0; r < count; ++r) {
                if (r > 0)
                    sql += QLatin1Char(',');
                sql += m_insert.tuple;
            }
            m_insert.sql = sql;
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
    QStringList sets, checks;
    QVariantList values, checkValues;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (!m_changed.testBit(i))
            continue;
        sets << quoted(m_columns[i].name) + QStringLiteral("=?");
        values << m_pending[i];
        // Only while the server still holds what this copy read: no silent lost update.
        checks << quoted(m_columns[i].name) + QStringLiteral(" <=> ?");
        checkValues << m_rows[m_current][i];
    }
    values << m_rows[m_current][key];
    values << checkValues;
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3=? AND %4")
                            .arg(tableName(), sets.join(QLatin1Char(',')), quoted(m_columns[key].name),
                                 checks.join(QStringLiteral(" AND ")));
    Connection::WriteResult result;
    try {
        result = m_connection.executePrepared(sql, values);
    } catch (const AppError& e) {
        // A cluster refuses the later of two updates of one row made through different
        // nodes at the same instant: the same case as a row found changed.
        if (e.kind() == AppError::Kind::WriteConflict) {
            m_pendingStale = true;
            throw AppError(messages::prefixed(objectName(), messages::changedByOtherUser()),
                           AppError::Kind::ChangedByOtherUser, e.nativeCode());
        }
        rethrow(e);
    }
    if (result.affectedRows == 0) {
        m_pendingStale = true;
        fail(messages::changedByOtherUser(), AppError::Kind::ChangedByOtherUser);
    }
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
