#pragma once

#include <QBitArray>
#include <QList>
#include <QVariant>
#include <QVector>

namespace db {

// The one row of a data set that is being changed (an update) or typed anew (an insert):
// the values it was read with, the values as they stand, and which columns count as
// changed, which are the ones a write sends. A value is kept in the form that reading the
// column gives, so that a value typed back to what was read is no change.
class PendingRow
{
public:
    enum class Operation
    {
        None,
        Update,
        Insert
    };

    PendingRow() = default; // nothing pending
    // A change of the row `read`.
    static PendingRow update(QVector<QVariant> read);
    // A new row of `columnCount` columns, all of them empty.
    static PendingRow insert(qsizetype columnCount);

    [[nodiscard]] Operation operation() const { return m_operation; }
    [[nodiscard]] bool isPending() const { return m_operation != Operation::None; }
    // The values as read; all empty for a new row.
    [[nodiscard]] const QVector<QVariant>& read() const { return m_read; }
    // The values as they stand.
    [[nodiscard]] const QVector<QVariant>& values() const { return m_values; }
    [[nodiscard]] const QVariant& value(int column) const { return m_values[column]; }

    // Sets a column. In an update the column counts as changed while it differs from the
    // value read; in an insert while it holds a value (an empty one leaves the column to
    // the server's default).
    void set(int column, const QVariant& value);
    // Puts in a value that the server chose (the new key of an inserted row): it is what
    // the server holds, so it is no change to send.
    void fill(int column, const QVariant& value);
    [[nodiscard]] bool isChanged(int column) const { return m_changed.testBit(column); }
    // Whether any column counts as changed.
    [[nodiscard]] bool isModified() const { return isPending() && m_changed.count(true) > 0; }
    // The changed columns, first to last.
    [[nodiscard]] QList<int> changedColumns() const;

    // The server refused to store the row because its row changed or is gone since it was
    // read: storing it again cannot succeed.
    [[nodiscard]] bool isStale() const { return m_stale; }
    void markStale() { m_stale = true; }

    // The server's row holds `value` in `column` now, where another value was read: it
    // becomes the value read, and the value shown unless the user changed the column. Such
    // a column counts as moved until the user accepts that the change is stored over it.
    void takeServerValue(int column, const QVariant& value);
    [[nodiscard]] QList<int> movedColumns() const;
    void acceptMoves() { m_moved.fill(false); }

private:
    Operation m_operation = Operation::None;
    QVector<QVariant> m_read;
    QVector<QVariant> m_values;
    QBitArray m_changed;
    QBitArray m_moved;
    bool m_stale = false;
};

} // namespace db
