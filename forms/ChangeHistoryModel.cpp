/*
 * Serves the change records to a table view and builds each cell's text only when the view asks
 * for it. setRecords replaces the whole vector inside a model reset. section and columnAt
 * translate between the Column enum and the view's column numbers, because without the area column
 * every column from Field onward sits one place to the left. The static text helpers turn a record
 * into its Campo and Antes → Depois texts, and data and headerData choose between them by the
 * translated column.
 */
#include "forms/ChangeHistoryModel.h"

#include "data/PgmqRow.h"
#include "data/Situacao.h"
#include "forms/Messages.h"
#include "forms/ufrmEditar.h"

#include <QColor>

ChangeHistoryModel::ChangeHistoryModel(bool withArea, QObject* parent)
    : QAbstractTableModel(parent), m_withArea(withArea)
{
}

void ChangeHistoryModel::setRecords(QVector<ChangeRecord> records)
{
    beginResetModel();
    m_records = std::move(records);
    endResetModel();
}

// Without the area, Field (3) becomes section 2 and Who (1) stays section 1; Area itself has no
// section, so the result is -1.
int ChangeHistoryModel::section(Column column) const
{
    if (column == Area)
        return m_withArea ? Area : -1;
    return m_withArea || column < Area ? column : column - 1;
}

// This is the inverse of section: without the area, section 2 maps back to Field (3); with the
// area, each section maps to the enum value of the same number.
ChangeHistoryModel::Column ChangeHistoryModel::columnAt(int section) const
{
    return static_cast<Column>(m_withArea || section < Area ? section : section + 1);
}

int ChangeHistoryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_records.size());
}

int ChangeHistoryModel::columnCount(const QModelIndex& parent) const
{
    // Note is the last enum value, so the view has Note + 1 columns with the area and one fewer
    // without it.
    return parent.isValid() ? 0 : (m_withArea ? Note + 1 : Note);
}

QString ChangeHistoryModel::valueText(const QString& column, const QVariant& value)
{
    // An empty text reads as "(vazio)", the same as a null value.
    if (value.isNull() || value.toString().isEmpty())
        return forms::messages::valorVazio();
    // A situation code is shown by its name; a code with no known name falls back to its raw text.
    if (column.compare(pgmq::TpSituacao, Qt::CaseInsensitive) == 0) {
        const QString name = Situacao::nameOf(value.toString());
        return name.isEmpty() ? value.toString() : name;
    }
    return value.toString();
}

QString ChangeHistoryModel::fieldText(const ChangeRecord& record)
{
    switch (record.operation) {
    case ChangeRecord::Operation::Insert:
        return forms::messages::registroCriado();
    case ChangeRecord::Operation::Delete:
        return forms::messages::registroExcluidoMarca();
    case ChangeRecord::Operation::Update:
        break;
    }
    // Only an update names a single column, so only an update looks up the dialog's caption for
    // it.
    return TfrmEditar::fieldCaption(record.column);
}

QString ChangeHistoryModel::changeText(const ChangeRecord& record)
{
    // A creation or a deletion has no before and after values, so its Change cell stays empty.
    if (record.operation != ChangeRecord::Operation::Update)
        return {};
    return valueText(record.column, record.before) + QStringLiteral(" → ") +
           valueText(record.column, record.after);
}

QVariant ChangeHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_records.size())
        return {};
    const ChangeRecord& r = m_records[index.row()];
    const Column column = columnAt(index.column());
    if (role == Qt::DisplayRole) {
        switch (column) {
        case When:
            // Stored times are converted to local time before they are formatted.
            return r.when.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        case Who:
            return r.who;
        case Area:
            return r.aps;
        case Field:
            return fieldText(r);
        case Change:
            return changeText(r);
        case Note:
            return r.afterClose() ? forms::messages::aposEncerramento() : QString();
        }
    }
    // A correction of a closed period stands out from the ordinary typing.
    if (role == Qt::ForegroundRole && column == Note && r.afterClose())
        return QColor(Qt::darkRed);
    return {};
}

QVariant ChangeHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (columnAt(section)) {
    case When:
        return QStringLiteral("Data e hora");
    case Who:
        return QStringLiteral("Quem");
    case Area:
        return QStringLiteral("A.P.S.");
    case Field:
        return QStringLiteral("Campo");
    case Change:
        return QStringLiteral("Antes → Depois");
    case Note:
        return QStringLiteral("Observação");
    }
    return {};
}
