#include "data/ChangeHistory.h"

#include "core/WholeFile.h"
#include "db/Connection.h"
#include "db/Query.h"

#include <QIODevice>

namespace {

QString selectFrom(const QString& condition)
{
    return QStringLiteral("SELECT id, dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, "
                          "dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao FROM pgmq_historico "
                          "WHERE ") +
           condition + QStringLiteral(" ORDER BY id DESC");
}

// The counts are whole numbers; every other column the triggers record is text.
QVariant recordedValue(const QString& column, const QVariant& text)
{
    if (text.isNull())
        return {};
    if (column.startsWith(QLatin1String("nr_"), Qt::CaseInsensitive)) {
        bool ok = false;
        const qlonglong number = text.toString().toLongLong(&ok);
        if (ok)
            return number;
    }
    return text.toString();
}

ChangeRecord::Operation operationOf(const QString& code)
{
    if (code == QLatin1String("I"))
        return ChangeRecord::Operation::Insert;
    if (code == QLatin1String("D"))
        return ChangeRecord::Operation::Delete;
    return ChangeRecord::Operation::Update;
}

QVector<ChangeRecord> read(db::Connection& connection, const QString& sql)
{
    db::Query query(connection);
    query.setObjectName(QStringLiteral("tblHistoricoAlteracoes"));
    query.setSql(sql);
    query.open();
    QVector<ChangeRecord> records;
    records.reserve(query.rowCount());
    for (int r = 0; r < query.rowCount(); ++r) {
        ChangeRecord& c = records.emplace_back();
        c.id = query.value(r, 0).toLongLong();
        c.when = query.value(r, 1).toDateTime();
        c.who = query.value(r, 2).toString();
        c.operation = operationOf(query.value(r, 3).toString());
        c.rowId = query.value(r, 4).toLongLong();
        c.aps = query.value(r, 5).toString();
        c.inicio = query.value(r, 6).toDate();
        c.termino = query.value(r, 7).toDate();
        c.column = query.value(r, 8).toString();
        c.before = recordedValue(c.column, query.value(r, 9));
        c.after = recordedValue(c.column, query.value(r, 10));
        c.situacao = query.value(r, 11).toString();
    }
    return records;
}

QString quotedDate(const QDate& date)
{
    return QLatin1Char('\'') + date.toString(Qt::ISODate) + QLatin1Char('\'');
}

QString csvField(const QString& text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    const bool formula = !text.isEmpty() && formulaStarts.contains(text.front());
    if (!formula && !text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = formula ? QLatin1Char('\'') + text : text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString valueText(const QVariant& value, const QLocale& locale)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::LongLong)
        return locale.toString(value.toLongLong()).remove(locale.groupSeparator());
    return csvField(value.toString());
}

QString operationCode(ChangeRecord::Operation operation)
{
    switch (operation) {
    case ChangeRecord::Operation::Insert:
        return QStringLiteral("I");
    case ChangeRecord::Operation::Delete:
        return QStringLiteral("D");
    case ChangeRecord::Operation::Update:
        break;
    }
    return QStringLiteral("U");
}

} // namespace

bool ChangeHistory::isInstalled(db::Connection& connection)
{
    db::Query query(connection);
    query.setObjectName(QStringLiteral("tblHistoricoAlteracoes"));
    query.setSql(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() "
                                "AND table_name = 'pgmq_historico'"));
    query.open();
    return query.value(0, 0).toLongLong() > 0;
}

QVector<ChangeRecord> ChangeHistory::forRow(db::Connection& connection, qint64 rowId)
{
    return read(connection, selectFrom(QStringLiteral("id_pgmq = ") + QString::number(rowId)));
}

QVector<ChangeRecord> ChangeHistory::forPeriod(db::Connection& connection, const QDate& inicio,
                                               const QDate& termino)
{
    return read(connection, selectFrom(QStringLiteral("dt_inicio = %1 AND dt_termino = %2")
                                           .arg(quotedDate(inicio), quotedDate(termino))));
}

QVector<ChangeRecord> ChangeHistory::forArea(db::Connection& connection, const QString& aps)
{
    return read(connection, selectFrom(QStringLiteral("tx_aps = '") + connection.escape(aps) +
                                       QLatin1Char('\'')));
}

QString ChangeHistory::csvText(const QVector<ChangeRecord>& records, const QLocale& locale)
{
    QString text = QStringLiteral("Data e hora;Quem;Operação;Registro;APS;Início;Término;Campo;Antes;Depois;"
                                  "Situação\r\n");
    for (const ChangeRecord& c : records) {
        const QStringList fields = {
            c.when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
            csvField(c.who),
            operationCode(c.operation),
            QString::number(c.rowId),
            csvField(c.aps),
            c.inicio.toString(QStringLiteral("dd/MM/yyyy")),
            c.termino.toString(QStringLiteral("dd/MM/yyyy")),
            csvField(c.column),
            valueText(c.before, locale),
            valueText(c.after, locale),
            csvField(c.situacao),
        };
        text += fields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    return text;
}

void ChangeHistory::writeCsv(const QVector<ChangeRecord>& records, const QLocale& locale, const QString& path)
{
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + csvText(records, locale).toUtf8();
    core::writeWholeFile(path, [&](QIODevice& file) { file.write(bytes); });
}
