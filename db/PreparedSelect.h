#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <memory>

namespace db {

class Connection;

// A select that returns many rows of whole numbers, dates and short texts, read straight into typed
// values as the server sends them: no text to parse and no QVariant per value, which is
// what a data set (Query) costs for every field of every row. The statement is prepared
// once per connection and kept; the values for its `?` placeholders travel apart from the
// text. Failures throw AppError with the data layer's texts, prefixed with the select's
// name as a query's are.
class PreparedSelect
{
public:
    enum class Type
    {
        Integer,
        Date,
        DateTime, // to the microsecond, in the session's time zone (the system's)
        Text      // up to TextCapacity bytes of UTF-8: a longer value fails the read
    };
    static constexpr unsigned long TextCapacity = 1024;

    PreparedSelect(Connection& connection, QString name, QString sql, QVector<Type> columns);
    ~PreparedSelect();
    PreparedSelect(const PreparedSelect&) = delete;
    PreparedSelect& operator=(const PreparedSelect&) = delete;

    // Runs the statement and calls `row` once per row, in the statement's order; the
    // values of the row being read are those below. Whatever `row` throws ends the read
    // and passes through, and the connection stays usable.
    void run(const QVariantList& values, const std::function<void()>& row);
    // How many rows the statement returned, known from before the first call of `row`:
    // the rows are all received before any is handed on, so a caller can reserve its room.
    [[nodiscard]] qsizetype rowCount() const { return m_rowCount; }

    [[nodiscard]] bool isNull(int column) const;
    [[nodiscard]] qint64 integer(int column) const;     // 0 for NULL
    [[nodiscard]] QDate date(int column) const;         // invalid for NULL
    [[nodiscard]] QDateTime dateTime(int column) const; // invalid for NULL
    [[nodiscard]] QString text(int column) const;       // null for NULL

private:
    struct Buffers;
    Connection& m_connection;
    QString m_name;
    QString m_sql;
    QVector<Type> m_columns;
    std::unique_ptr<Buffers> m_buffers;
    qsizetype m_rowCount = 0;
};

} // namespace db
