#include "data/PanelData.h"

#include "core/LocaleDates.h"
#include "core/WholeFile.h"
#include "data/CsvField.h"
#include "data/DecimalText.h"
#include "data/Messages.h"
#include "data/PgmqRow.h"
#include "db/Connection.h"
#include "db/PreparedSelect.h"
#include "db/Query.h"

#include <QDateTime>
#include <QIODevice>
#include <QTimeZone>

namespace {

using data::csvField;

QString dateText(const QDate& date, const QLocale& locale)
{
    return LocaleDates::format(date, QStringLiteral("dd/MM/yyyy"), locale);
}

// The start of the day in the system's zone. The zone's rules are read once per line: the C
// library's local time asks the file system again on every call, once per period.
qint64 pointX(const QDate& date, const QTimeZone& zone)
{
    return date.startOfDay(zone).toMSecsSinceEpoch();
}

} // namespace

const QVector<PanelData::Share>& PanelData::shares()
{
    static const QVector<Share> all = {Share::Iis, Share::Icco, Share::Icr,
                                       Share::Iap, Share::Iits, Share::Isra};
    return all;
}

QString PanelData::shareName(Share share)
{
    switch (share) {
    case Share::Iis:
        return QStringLiteral("IIS");
    case Share::Icco:
        return QStringLiteral("ICCo");
    case Share::Icr:
        return QStringLiteral("ICR");
    case Share::Iap:
        return QStringLiteral("IAP");
    case Share::Iits:
        return QStringLiteral("IITS");
    case Share::Isra:
        return QStringLiteral("ISRA");
    }
    return {};
}

const IndicatorParts& PanelData::parts(const PgmqFigures& figures, Share share)
{
    switch (share) {
    case Share::Iis:
        return figures.iis;
    case Share::Icco:
        return figures.icco;
    case Share::Icr:
        return figures.icr;
    case Share::Iap:
        return figures.iap;
    case Share::Iits:
        return figures.iits;
    case Share::Isra:
        break;
    }
    return figures.isra;
}

const QStringList& PanelData::countColumns()
{
    static const QStringList columns = {
        pgmq::NrAssinantes, pgmq::Nr01,    pgmq::Nr02A,         pgmq::Nr02B,        pgmq::Nr03A, pgmq::Nr03B,
        pgmq::Nr03C,        pgmq::Nr04A,   pgmq::Nr04B,         pgmq::Nr04C,        pgmq::Nr05A, pgmq::Nr05B,
        pgmq::Nr08A,        pgmq::Nr09A,   pgmq::Nr09B,         pgmq::Nr09C,        pgmq::Nr10A, pgmq::Nr10B,
        pgmq::Nr10C,        pgmq::NrPrazo, pgmq::NrInstalacoes, pgmq::NrDesconexoes};
    Q_ASSERT(columns.size() == PanelCounts::size);
    return columns;
}

QVector<PanelRow> PanelData::readRows(db::Query& query)
{
    QVector<PanelRow> rows;
    rows.reserve(query.recordCount());
    for (query.first(); !query.atEnd(); query.next()) {
        PanelRow row;
        row.aps = query.asText(pgmq::TxAps);
        row.inicio = query.asDate(pgmq::DtInicio);
        row.termino = query.asDate(pgmq::DtTermino);
        for (int i = 0; i < PanelCounts::size; ++i) {
            const QVariant value = query.fieldValue(countColumns()[i]);
            if (!value.isNull())
                row.counts.set(i, value.toLongLong());
        }
        // The summary's own refusal of 0 subscribers is kept for the report; the panel
        // shows the other areas and says why this one has no figures.
        if (query.asInteger(pgmq::NrAssinantes) != 0)
            row.figures = readPgmqFigures(query);
        rows << row;
    }
    return rows;
}

namespace {

QString historyStatementFor(const QString& area)
{
    QStringList columns = {pgmq::DtInicio, pgmq::DtTermino};
    for (const QLatin1StringView column : pgmqFigureColumns())
        columns << column;
    return QStringLiteral("select ") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(" from pgmq where ") + pgmq::TxAps + QStringLiteral(" = ") + area +
           QStringLiteral(" order by ") + pgmq::DtInicio + QStringLiteral(", ") + pgmq::DtTermino;
}

} // namespace

QString PanelData::historyStatement()
{
    return historyStatementFor(QStringLiteral("?"));
}

QString PanelData::historyStatement(const QString& aps, db::Connection& connection)
{
    return historyStatementFor(QLatin1Char('\'') + connection.escape(aps) + QLatin1Char('\''));
}

QVector<PanelRow> PanelData::readHistory(db::Connection& connection, const QString& aps)
{
    using Type = db::PreparedSelect::Type;
    QVector<Type> types = {Type::Date, Type::Date};
    types.insert(types.size(), pgmqFigureColumnCount, Type::Integer);
    db::PreparedSelect select(connection, QStringLiteral("tblHistorico"), historyStatement(), types);
    QVector<PanelRow> rows;
    std::array<qint64, pgmqFigureColumnCount> counts{};
    select.run({aps}, [&] {
        if (rows.isEmpty())
            rows.reserve(select.rowCount());
        PanelRow& row = rows.emplace_back();
        row.aps = aps;
        row.inicio = select.date(0);
        row.termino = select.date(1);
        for (int i = 0; i < pgmqFigureColumnCount; ++i) {
            counts[static_cast<size_t>(i)] = select.integer(2 + i);
            if (!select.isNull(2 + i))
                row.counts.set(i, counts[static_cast<size_t>(i)]);
        }
        // As readRows: an area without subscribers in a period has no figures for it.
        if (counts[0] != 0)
            row.figures = pgmqFigures(counts, row.inicio, row.termino);
    });
    return rows;
}

QString PanelData::dash()
{
    return QStringLiteral("—");
}

QString PanelData::periodText(const PanelRow& row, const QLocale& locale)
{
    return dateText(row.inicio, locale) + QStringLiteral(" a ") + dateText(row.termino, locale);
}

QString PanelData::periodLine(const QVector<PanelRow>& rows, const QLocale& locale)
{
    return rows.isEmpty() ? QString() : QStringLiteral("Período: ") + periodText(rows.first(), locale);
}

QString PanelData::irsText(const PanelRow& row, const QLocale& locale)
{
    return row.figures ? formatTwoDecimals(row.figures->irs, locale) : dash();
}

QString PanelData::iredcText(const PanelRow& row, const QLocale& locale)
{
    return row.figures ? formatTwoDecimals(row.figures->iredc, locale) : dash();
}

QString PanelData::shareText(const PanelRow& row, Share share, const QLocale& locale)
{
    return row.figures ? formatTwoDecimals(parts(*row.figures, share).shares[0], locale) : dash();
}

QString PanelData::irsTargetText(const PanelRow& row)
{
    if (!row.figures)
        return dash();
    return row.figures->irsAbove() ? data::messages::acima() : data::messages::abaixo();
}

QString PanelData::iredcTargetText(const PanelRow& row)
{
    if (!row.figures)
        return dash();
    return row.figures->iredcAbove() ? data::messages::acima() : data::messages::abaixo();
}

QVector<QPointF> PanelData::irsPoints(const QVector<PanelRow>& rows)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    QVector<QPointF> points;
    for (const PanelRow& row : rows) {
        if (row.figures)
            points << QPointF(static_cast<qreal>(pointX(row.inicio, zone)), row.figures->irs);
    }
    return points;
}

QVector<QPointF> PanelData::iredcPoints(const QVector<PanelRow>& rows)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    QVector<QPointF> points;
    for (const PanelRow& row : rows) {
        if (row.figures)
            points << QPointF(static_cast<qreal>(pointX(row.inicio, zone)), row.figures->iredc);
    }
    return points;
}

QString PanelData::csvText(const QVector<PanelRow>& rows, const QLocale& locale)
{
    QStringList header = {QStringLiteral("APS"), QStringLiteral("Início"), QStringLiteral("Término")};
    header << countColumns();
    header << QStringLiteral("IRS (%)") << QStringLiteral("IRS meta") << QStringLiteral("IREDC (por mil)")
           << QStringLiteral("IREDC meta");
    for (const Share share : shares()) {
        const int count = share == Share::Iis || share == Share::Iap ? 2 : 3;
        for (int i = 0; i < count; ++i)
            header << QStringLiteral("%1 parte %2 (%)").arg(shareName(share)).arg(i + 1);
    }

    QString text = header.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    for (const PanelRow& row : rows) {
        QStringList fields = {csvField(row.aps), dateText(row.inicio, locale), dateText(row.termino, locale)};
        for (int i = 0; i < PanelCounts::size; ++i) {
            const std::optional<qint64> count = row.counts[i];
            fields << (count ? QString::number(*count) : QString());
        }
        const auto value = [&](double v) { return row.figures ? formatTwoDecimals(v, locale) : QString(); };
        const auto target = [&](bool above) {
            return row.figures ? (above ? data::messages::acima() : data::messages::abaixo()) : QString();
        };
        fields << value(row.figures ? row.figures->irs : 0) << target(row.figures && row.figures->irsAbove())
               << value(row.figures ? row.figures->iredc : 0)
               << target(row.figures && row.figures->iredcAbove());
        for (const Share share : shares()) {
            const int count = share == Share::Iis || share == Share::Iap ? 2 : 3;
            for (int i = 0; i < count; ++i)
                fields << (row.figures ? formatTwoDecimals(parts(*row.figures, share).shares[i], locale)
                                       : QString());
        }
        text += fields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    return text;
}

void PanelData::writeCsv(const QVector<PanelRow>& rows, const QLocale& locale, const QString& path)
{
    // The byte-order mark tells a spreadsheet that the file is UTF-8.
    const QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF") + csvText(rows, locale).toUtf8();
    core::writeWholeFile(path, [&bytes](QIODevice& file) { file.write(bytes); });
}
