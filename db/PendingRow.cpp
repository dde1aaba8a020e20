/*
 * Keeps a PendingRow's current values and its changed and moved bits in step. The factories give
 * the read values, the current values and both bit arrays the same length. set and takeServerValue
 * recompute a column's changed bit, fill writes around it, and setBits lists a bit array's set
 * positions.
 */
#include "db/PendingRow.h"

#include "db/ValueConversion.h"

namespace db {

PendingRow PendingRow::update(QVector<QVariant> read)
{
    PendingRow row;
    row.m_operation = Operation::Update;
    // Copied before read is moved from, or the current values would not hold what was read.
    row.m_values = read;
    row.m_read = std::move(read);
    row.m_changed = QBitArray(row.m_read.size());
    row.m_moved = QBitArray(row.m_read.size());
    return row;
}

PendingRow PendingRow::insert(qsizetype columnCount)
{
    PendingRow row = update(QVector<QVariant>(columnCount));
    row.m_operation = Operation::Insert;
    return row;
}

void PendingRow::set(int column, const QVariant& value)
{
    m_values[column] = value;
    const bool changed =
        m_operation == Operation::Insert ? !value.isNull() : !sameValue(value, m_read[column]);
    m_changed.setBit(column, changed);
}

void PendingRow::fill(int column, const QVariant& value)
{
    m_values[column] = value;
}

namespace {

QList<int> setBits(const QBitArray& bits)
{
    QList<int> columns;
    for (int i = 0; i < bits.size(); ++i) {
        if (bits.testBit(i))
            columns << i;
    }
    return columns;
}

} // namespace

QList<int> PendingRow::changedColumns() const
{
    return setBits(m_changed);
}

void PendingRow::takeServerValue(int column, const QVariant& value)
{
    if (!m_changed.testBit(column))
        m_values[column] = value;
    m_read[column] = value;
    // For example, read 5, user typed 7, server now 7: the typed 7 is kept and the column no
    // longer counts as changed.
    m_changed.setBit(column, !sameValue(m_values[column], value));
    m_moved.setBit(column);
}

QList<int> PendingRow::movedColumns() const
{
    return setBits(m_moved);
}

} // namespace db
