#include "db/PreparedSelect.h"

#include "core/AppError.h"
#include "db/BusyScope.h"
#include "db/ClientApi.h"
#include "db/Connection.h"
#include "db/Messages.h"

#include <algorithm>
#include <vector>

namespace db {

struct PreparedSelect::Buffers
{
    std::vector<MYSQL_BIND> binds;
    std::vector<long long> integers;
    std::vector<MYSQL_TIME> times;
    std::vector<my_bool> nulls;
    std::vector<std::vector<char>> texts;
    std::vector<unsigned long> lengths;
};

PreparedSelect::PreparedSelect(Connection& connection, QString name, QString sql, QVector<Type> columns)
    : m_connection(connection), m_name(std::move(name)), m_sql(std::move(sql)), m_columns(std::move(columns)),
      m_buffers(std::make_unique<Buffers>())
{
    const auto n = static_cast<size_t>(m_columns.size());
    Buffers& b = *m_buffers;
    b.binds.assign(n, MYSQL_BIND{});
    b.integers.assign(n, 0);
    b.times.assign(n, MYSQL_TIME{});
    b.nulls.assign(n, 0);
    b.texts.assign(n, {});
    b.lengths.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        MYSQL_BIND& bind = b.binds[i];
        bind.is_null = &b.nulls[i];
        switch (m_columns[static_cast<qsizetype>(i)]) {
        case Type::Integer:
            bind.buffer_type = MYSQL_TYPE_LONGLONG;
            bind.buffer = &b.integers[i];
            break;
        case Type::Date:
            bind.buffer_type = MYSQL_TYPE_DATE;
            bind.buffer = &b.times[i];
            break;
        case Type::DateTime:
            bind.buffer_type = MYSQL_TYPE_DATETIME;
            bind.buffer = &b.times[i];
            break;
        case Type::Text:
            b.texts[i].assign(TextCapacity, 0);
            bind.buffer_type = MYSQL_TYPE_STRING;
            bind.buffer = b.texts[i].data();
            bind.buffer_length = TextCapacity;
            bind.length = &b.lengths[i];
            break;
        }
    }
}

PreparedSelect::~PreparedSelect() = default;

namespace {

// Leaves the statement ready for the next run on every path: rows not yet fetched are read
// and dropped, or the connection would refuse the next command.
class ResultScope
{
public:
    ResultScope(const ClientApi& api, MYSQL_STMT* statement) : m_api(api), m_statement(statement) {}
    ~ResultScope()
    {
        if (m_statement)
            m_api.stmt_free_result(m_statement);
    }
    // A failed statement is left to the connection, which closes it when the server is gone.
    void release() { m_statement = nullptr; }
    ResultScope(const ResultScope&) = delete;
    ResultScope& operator=(const ResultScope&) = delete;

private:
    const ClientApi& m_api;
    MYSQL_STMT* m_statement;
};

} // namespace

void PreparedSelect::run(const QVariantList& values, const std::function<void()>& row)
{
    BusyScope busy;
    MYSQL_STMT* st = nullptr;
    const ClientApi& a = m_connection.api();
    // The data layer's failures name this select; what `row` throws passes as it is.
    const auto failed = [this](const AppError& e) {
        return e.withText(messages::prefixed(m_name, e.text()));
    };
    try {
        st = m_connection.runPrepared(m_sql, values);
    } catch (const AppError& e) {
        throw failed(e);
    }
    ResultScope scope(a, st);
    const auto statementFailed = [&] {
        scope.release();
        try {
            m_connection.throwStatementError(st, m_sql);
        } catch (const AppError& e) {
            throw failed(e);
        }
    };
    if (a.stmt_field_count(st) != static_cast<unsigned>(m_columns.size()))
        throw failed(AppError(messages::columnCountMismatch(a.stmt_field_count(st), m_columns.size())));
    if (a.stmt_bind_result(st, m_buffers->binds.data()) != 0)
        statementFailed();
    int stored = 0;
    m_connection.call([&] { stored = a.stmt_store_result(st); });
    if (stored != 0)
        statementFailed();
    m_rowCount = static_cast<qsizetype>(a.stmt_num_rows(st));
    for (;;) {
        const int status = a.stmt_fetch(st);
        if (status == MYSQL_NO_DATA)
            return;
        // A text longer than its room is cut short by the library, which says so without an
        // error of the server's: told in words of our own.
        if (status == MYSQL_DATA_TRUNCATED)
            throw failed(AppError(messages::valorMaiorQueOEspaco()));
        // A whole number or a date is never cut short: any other failure is the server's.
        if (status != 0)
            statementFailed();
        row();
    }
}

bool PreparedSelect::isNull(int column) const
{
    return m_buffers->nulls[static_cast<size_t>(column)] != 0;
}

qint64 PreparedSelect::integer(int column) const
{
    return isNull(column) ? 0 : m_buffers->integers[static_cast<size_t>(column)];
}

QDate PreparedSelect::date(int column) const
{
    if (isNull(column))
        return {};
    const MYSQL_TIME& t = m_buffers->times[static_cast<size_t>(column)];
    return {static_cast<int>(t.year), static_cast<int>(t.month), static_cast<int>(t.day)};
}

QDateTime PreparedSelect::dateTime(int column) const
{
    if (isNull(column))
        return {};
    const MYSQL_TIME& t = m_buffers->times[static_cast<size_t>(column)];
    return {QDate(static_cast<int>(t.year), static_cast<int>(t.month), static_cast<int>(t.day)),
            QTime(static_cast<int>(t.hour), static_cast<int>(t.minute), static_cast<int>(t.second),
                  static_cast<int>(t.second_part / 1000))};
}

QString PreparedSelect::text(int column) const
{
    if (isNull(column))
        return {};
    const auto i = static_cast<size_t>(column);
    const QString value =
        QString::fromUtf8(m_buffers->texts[i].data(), static_cast<qsizetype>(m_buffers->lengths[i]));
    // An empty text is not a null one.
    return value.isNull() ? QStringLiteral("") : value;
}

} // namespace db
