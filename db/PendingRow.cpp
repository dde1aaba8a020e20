#include "db/PendingRow.h"

#include "db/ValueConversion.h"

namespace db {

PendingRow PendingRow::update(QVector<QVariant> read)
{
    PendingRow row;
    row.m_operation = Operation::Update;
    row.m_values = read;
    row.m_read = std::move(read);
    row.m_changed = QBitArray(row.m_read.size());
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

QList<int> PendingRow::changedColumns() const
{
    QList<int> columns;
    for (int i = 0; i < m_changed.size(); ++i) {
        if (m_changed.testBit(i))
            columns << i;
    }
    return columns;
}

} // namespace db
