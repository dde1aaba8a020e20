#pragma once

#include "core/AppError.h"
#include "db/FieldSource.h"
#include "db/PendingRow.h"

#include <QObject>
#include <QVector>

struct st_mysql_field;

namespace db {

class Connection;
class Query;

// What the program, which knows what the columns mean, says and decides when the server did
// not take the pending row's update. The query finds out what happened; this answers.
class StoreConflictHandler
{
public:
    virtual ~StoreConflictHandler() = default;
    // The server no longer holds the row that `change` (the query's pending row) belongs
    // to: the whole text of the error that tells the user, who may want to note the values.
    [[nodiscard]] virtual QString rowDeletedText(const Query& query, const PendingRow& change) = 0;
    // The guarded `columns` of the current row changed on the server since it was read and
    // the query shows the server's values now. True stores the change over them; false
    // leaves it pending.
    [[nodiscard]] virtual bool storeOverMovedColumns(const Query& query, const QList<int>& columns) = 0;
    // A refresh dropped `change`, which the server had refused: tell the user what is lost.
    virtual void changeDropped(const Query& query, const PendingRow& change) = 0;
};

// A data set in memory over one statement. Rows are read whole when the query opens; one
// row at a time may be pending (being edited or inserted). Writes go to the table that the
// statement's columns come from, by its primary key, through prepared statements: an
// update sets only the columns that changed and only while the server's row still holds
// the values they had when they were read. Errors are thrown as AppError, prefixed with
// the query's object name.
class Query : public QObject, public FieldSource
{
    Q_OBJECT

public:
    enum class State
    {
        Inactive,
        Browse,
        Edit,
        Insert
    };
    Q_ENUM(State)

    struct Column
    {
        QString name;
        QString table;    // the table it comes from ("" for computed columns)
        QString database; // the table's database
        int type = 0;     // the client library's field type
        bool isKey = false;
    };

    explicit Query(Connection& connection, QObject* parent = nullptr);

    // Replaces the statement; an open query is closed first.
    void setSql(const QString& sql);
    [[nodiscard]] QString sql() const { return m_sql; }
    [[nodiscard]] Connection& connection() const { return m_connection; }

    void open();
    void close();
    [[nodiscard]] bool isOpen() const { return m_state != State::Inactive; }
    [[nodiscard]] State state() const { return m_state; }

    [[nodiscard]] int recordCount() const; // throws on a closed query
    void first();
    void next();
    [[nodiscard]] bool atEnd() const { return m_atEnd; }
    [[nodiscard]] int currentRow() const { return m_current; }
    // Makes `row` the current row; a changed pending row is stored first (and the move
    // does not happen if storing fails), an unchanged one leaves edit mode.
    void moveTo(int row);

    [[nodiscard]] const QVector<Column>& columns() const { return m_columns; }
    [[nodiscard]] int columnIndex(const QString& name) const; // any letter case; -1 when absent
    // The value shown for `row` (the pending values for the pending row).
    [[nodiscard]] QVariant value(int row, int column) const;
    [[nodiscard]] int rowCount() const { return static_cast<int>(m_rows.size()); }

    [[nodiscard]] QVariant fieldValue(const QString& name) const override;
    // Sets a column of the pending row; throws when no row is pending.
    void setFieldValue(const QString& name, const QVariant& value);
    [[nodiscard]] bool isModified() const;
    // True after the server refused to store the pending row because its row changed or
    // is gone since it was read: typing on cannot succeed, refresh drops the change.
    [[nodiscard]] bool isPendingStale() const { return m_pending.isStale(); }

    // Columns that an update must find as they were read even when it leaves them alone:
    // one whose change on the server makes a stored change mean something else. When one
    // of them moved, the handler is asked before the change is stored over it.
    void setGuardedColumns(const QStringList& names) { m_guarded = names; }
    // Who names the values of a refused change and answers for the user; without one the
    // query says it in its own words and never stores over a moved guarded column.
    void setConflictHandler(StoreConflictHandler* handler) { m_conflicts = handler; }

    // Stores new rows in the query's table, each a value per column of `columnNames`, with
    // prepared statements of many rows each: one round trip for up to the server's limit
    // of placeholders. The data set stays as it is; read it again to see the new rows with
    // their keys. Rows spread over several statements belong together only inside a
    // Transaction; one statement is stored whole or not at all. A row whose value count
    // differs from the column count is a programming error: std::invalid_argument.
    void insertRows(const QStringList& columnNames, const QList<QVariantList>& rows);
    // How many rows of `columnCount` values insertRows puts in one statement.
    static qsizetype rowsPerStatement(qsizetype columnCount);

    void append();
    void edit();
    void post();
    void cancel();
    // Reads the rows again. A pending row is stored first, as a move would, unless the
    // server already refused it as stale: the user was told so, and refresh is the way to
    // see the server's row and type again, so that change is dropped, and the conflict
    // handler says which values went.
    void refresh();
    // True while the query is closed because the connection was lost and could not be made
    // again at once: its statement is kept, and reopen() shows the same rows again.
    [[nodiscard]] bool canReopen() const { return m_state == State::Inactive && m_closedByOutage; }
    // Opens the statement again, with the row that was current before the outage current
    // again (by its key).
    void reopen();

signals:
    void reset();                 // opened, closed, refreshed: everything may differ
    void rowsInserted(int row);   // a pending row was appended at `row`
    void rowRemoved(int row);     // a pending new row was dropped
    void rowChanged(int row);     // the values of one row changed
    void currentChanged(int row); // another row became current
    void stateChanged(db::Query::State state);

private:
    [[noreturn]] void fail(const QString& message, AppError::Kind kind) const;
    // Throws `error` again with the query's name before its text.
    [[noreturn]] void rethrow(const AppError& error) const;
    void requireOpen() const;
    [[nodiscard]] int requireField(const QString& name) const;
    void leavePending(); // stores a changed pending row, drops an unchanged one
    void dropPending();
    // The server could not be reached again: rows on screen go, unless one is being typed.
    void connectionLost();
    void setState(State s);
    void setCurrent(int row);
    void fetch();
    void insertPending();
    void updatePending();
    // After an update found no row: why. True when the change is there already (it reached
    // the server after the user stopped waiting for its answer); false when only guarded
    // columns moved and the user wants it stored over them; otherwise throws.
    [[nodiscard]] bool explainMissedUpdate(int key);
    // The guarded columns the update checks without setting.
    [[nodiscard]] QList<int> guardedUnchanged() const;
    [[nodiscard]] QString tableName() const;
    [[nodiscard]] int keyColumn() const;
    [[nodiscard]] int keyColumnOrMinus() const;
    // The key of the current row (null when there is none or no key), and the row that has
    // `key` now (-1 when none).
    [[nodiscard]] QVariant currentKey() const;
    [[nodiscard]] int rowWithKey(const QVariant& key) const;

    Connection& m_connection;
    QString m_sql;
    State m_state = State::Inactive;
    QVector<Column> m_columns;
    QVector<QVector<QVariant>> m_rows; // the values as read (or as last stored)
    int m_current = -1;
    bool m_atEnd = true;
    // Closed by an outage rather than by the user, and the key of the row current then.
    bool m_closedByOutage = false;
    QVariant m_keyBeforeOutage;

    // The columns as the server described them last, and that description as it came, which
    // the next description is compared with as it comes, without making anything of it.
    struct FieldBytes
    {
        QByteArray name;
        QByteArray table;
        QByteArray database;
        int type = 0;
        bool isKey = false;
    };
    [[nodiscard]] bool describedAsBefore(const st_mysql_field* fields, unsigned count) const;
    QVector<FieldBytes> m_described;
    QVector<Column> m_describedColumns;

    // The text of the last insertRows statement and what it was made for.
    struct InsertText
    {
        QString table;
        QStringList columns; // as the caller named them
        QStringList names;   // as the table spells them
        qsizetype rows = 0;
        QString sql;
    };
    InsertText m_insert;

    // The row being changed or typed anew, while the state is Edit or Insert.
    PendingRow m_pending;

    QStringList m_guarded;
    StoreConflictHandler* m_conflicts = nullptr;
};

} // namespace db
