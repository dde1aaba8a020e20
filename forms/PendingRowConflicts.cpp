#include "forms/PendingRowConflicts.h"

#include "core/Prompter.h"
#include "data/PgmqRow.h"
#include "data/Situacao.h"
#include "forms/Messages.h"
#include "forms/ufrmEditar.h"

namespace {

QString shownValue(const QString& column, const QVariant& value)
{
    if (value.isNull())
        return forms::messages::valorVazio();
    if (column.compare(pgmq::TpSituacao, Qt::CaseInsensitive) == 0) {
        const QString name = Situacao::nameOf(value.toString());
        return name.isEmpty() ? value.toString() : name;
    }
    return value.toString();
}

// "Assinantes 555, IIS no Prazo 12": every changed field, in the table's column order.
QString changedValues(const db::Query& query, const db::PendingRow& change)
{
    QStringList values;
    for (const int i : change.changedColumns()) {
        const QString& column = query.columns()[i].name;
        values << TfrmEditar::fieldCaption(column) + QLatin1Char(' ') + shownValue(column, change.value(i));
    }
    return values.join(QStringLiteral(", "));
}

QString area(const db::Query& query, const db::PendingRow& change)
{
    const int i = query.columnIndex(pgmq::TxAps);
    return i < 0 ? QString() : change.read()[i].toString();
}

} // namespace

QStringList PendingRowConflicts::guardedColumns()
{
    // Figures changed after a period is closed are corrections that may have to be
    // justified: storing one must be deliberate.
    return {pgmq::TpSituacao};
}

QString PendingRowConflicts::rowDeletedText(const db::Query& query, const db::PendingRow& change)
{
    return forms::messages::registroExcluido(area(query, change), changedValues(query, change));
}

bool PendingRowConflicts::storeOverMovedColumns(const db::Query& query, const QList<int>& columns)
{
    const int situacao = query.columnIndex(pgmq::TpSituacao);
    const bool closed = columns.contains(situacao) &&
                        query.value(query.currentRow(), situacao).toString() == Situacao::encerrado();
    // Any other move of the situation changes nothing that the stored figures mean.
    return !closed || m_prompter.ask(forms::messages::periodoEncerradoPorOutro(), Prompter::Default::Nao);
}

void PendingRowConflicts::changeDropped(const db::Query& query, const db::PendingRow& change)
{
    m_prompter.inform(
        forms::messages::alteracoesDescartadas(area(query, change), changedValues(query, change)));
}
