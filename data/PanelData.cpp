/*
 * Turns rows of table pgmq into what the indicator panel shows. readRows reads PanelRow values
 * from an open query, and readHistory and readHistoryForCsv read them through prepared selects
 * over one area's periods. Each row keeps its counts in a PanelCounts and, only when its
 * subscriber count is nonzero, the PgmqFigures made from them. The text helpers format those
 * figures and put a dash in place of missing ones, while totalRow, hasTotal and aboveCountText
 * build the operator's line over one period's areas. csvText combines all of these into the
 * semicolon-separated export, and points feeds chart series keyed by each period's start.
 */
#include "data/PanelData.h"

#include "core/LocaleDates.h"
#include "data/CsvField.h"
#include "data/DecimalText.h"
#include "data/Messages.h"
#include "data/PgmqCatalogue.h"
#include "db/Connection.h"
#include "db/PreparedSelect.h"
#include "db/Query.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>

namespace {

using data::csvField;

QString dateText(const QDate& date, const QLocale& locale)
{
    return LocaleDates::format(date, QStringLiteral("dd/MM/yyyy"), locale);
}

// A column other than a count as the CSV writes it: the area as text, the dates as dates.
QString csvCell(const PanelRow& row, const pgmq::Column& column, const QLocale& locale)
{
    // Columns of any kind other than Area or Date give an empty cell; csvText writes count columns
    // itself, so they never reach here.
    switch (column.kind) {
    case pgmq::Kind::Area:
        return csvField(row.aps);
    case pgmq::Kind::Date:
        // Any date column whose name is not DtTermino, DtInicio included, gets the start date.
        return dateText(pgmq::sameName(column.name, pgmq::DtTermino) ? row.termino : row.inicio, locale);
    default:
        // The row holds no other column.
        return {};
    }
}

// Where the subscriber count is among the counts the figures are made of.
constexpr size_t subscribersAt = static_cast<size_t>(pgmq::figureIndex(pgmq::NrAssinantes));

// The start of the day in the system's zone. The zone's rules are read once per line: the C
// library's local time asks the file system again on every call, once per period.
qint64 pointX(const QDate& date, const QTimeZone& zone)
{
    return date.startOfDay(zone).toMSecsSinceEpoch();
}

} // namespace

const QVector<PanelData::Share>& PanelData::shares()
{
    // Built once, on the first call, and kept for the program's run; the filter keeps
    // pgmq::indicators' order.
    static const QVector<Share> all = [] {
        QVector<Share> parts;
        for (const pgmq::Indicator& indicator : pgmq::indicators) {
            // Every indicator that is not a ratio is a share, so shares() and ratios() split the
            // catalogue with no indicator in both.
            if (!indicator.isRatio())
                parts << indicator.id;
        }
        return parts;
    }();
    return all;
}

const QVector<pgmq::IndicatorId>& PanelData::ratios()
{
    static const QVector<pgmq::IndicatorId> all = [] {
        QVector<pgmq::IndicatorId> ratios;
        for (const pgmq::Indicator& indicator : pgmq::indicators) {
            if (indicator.isRatio())
                ratios << indicator.id;
        }
        return ratios;
    }();
    return all;
}

QString PanelData::shareName(Share share)
{
    return pgmq::indicator(share).name.toString();
}

const IndicatorParts& PanelData::parts(const PgmqFigures& figures, Share share)
{
    return figures.parts(share);
}

const QStringList& PanelData::countColumns()
{
    static const QStringList columns = [] {
        QStringList names;
        // Each Latin-1 name becomes a QString once, so readRows can look columns up by name
        // without converting them for every row.
        for (const QLatin1StringView name : pgmq::countColumns)
            names << name;
        return names;
    }();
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
            // The i-th name of countColumns() fills the i-th slot of PanelCounts, the order that
            // totalRow sums by.
            const QVariant value = query.fieldValue(countColumns()[i]);
            // A NULL count leaves its slot empty, which csvText writes as an empty field and
            // totalRow leaves out of the sum, unlike 0.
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

QString historyStatementFor(const QString& area, const QString& range = {})
{
    // The column order is a contract with readHistory: the dates at 0 and 1, then the figure
    // columns from 2 on, matching its types vector.
    QStringList columns = {pgmq::DtInicio, pgmq::DtTermino};
    for (const QLatin1StringView column : pgmq::figureColumns)
        columns << column;
    // The area and the range are pasted in as given: a "?" placeholder from historyStatement() and
    // historyRangeStatement(), or an escaped, quoted literal.
    return QStringLiteral("select ") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(" from pgmq where ") + pgmq::TxAps + QStringLiteral(" = ") + area + range +
           QStringLiteral(" order by ") + pgmq::DtInicio + QStringLiteral(", ") + pgmq::DtTermino;
}

} // namespace

QString PanelData::historyStatement()
{
    return historyStatementFor(QStringLiteral("?"));
}

QString PanelData::historyStatement(const QString& aps, db::Connection& connection)
{
    // The connection escapes the name's characters, and the apostrophes are added around the
    // result so the literal sits where the placeholder would.
    return historyStatementFor(QLatin1Char('\'') + connection.escape(aps) + QLatin1Char('\''));
}

QString PanelData::historyRangeStatement()
{
    // Placeholder order: the area, the first start, the last start; readHistory binds its values
    // in that order.
    return historyStatementFor(QStringLiteral("?"),
                               QStringLiteral(" and ") + pgmq::DtInicio + QStringLiteral(" between ? and ?"));
}

QVector<PanelRow> PanelData::readHistory(db::Connection& connection, const QString& aps)
{
    // Two null dates select the statement without a range, so only the area is bound.
    return readHistory(connection, aps, {}, {});
}

QVector<PanelRow> PanelData::readHistory(db::Connection& connection, const QString& aps, const QDate& desde,
                                         const QDate& ate)
{
    using Type = db::PreparedSelect::Type;
    // The types follow historyStatementFor's columns: two dates, then one integer per figure
    // column.
    QVector<Type> types = {Type::Date, Type::Date};
    types.insert(types.size(), pgmqFigureColumnCount, Type::Integer);
    // A range is used when either end is given; the missing end is then filled with the extreme
    // dates below.
    const bool ranged = desde.isValid() || ate.isValid();
    db::PreparedSelect select(connection, QStringLiteral("tblHistorico"),
                              ranged ? historyRangeStatement() : historyStatement(), types);
    // An open end is the first or the last day the server's dates hold.
    const QVariantList values = ranged ? QVariantList{aps, desde.isValid() ? desde : QDate(1000, 1, 1),
                                                      ate.isValid() ? ate : QDate(9999, 12, 31)}
                                       : QVariantList{aps};
    QVector<PanelRow> rows;
    // One array serves every row: each slot is overwritten before pgmqFigures reads it, so nothing
    // carries over from the previous period.
    std::array<qint64, pgmqFigureColumnCount> counts{};
    select.run(values, [&] {
        // The capacity is reserved once, on the first row, from the select's row count.
        if (rows.isEmpty())
            rows.reserve(select.rowCount());
        PanelRow& row = rows.emplace_back();
        row.aps = aps;
        row.inicio = select.date(0);
        row.termino = select.date(1);
        for (int i = 0; i < pgmqFigureColumnCount; ++i) {
            const auto at = static_cast<size_t>(i);
            // The array takes the value even for a NULL column, so pgmqFigures gets a full set;
            // only row.counts keeps the NULL as an empty slot.
            counts[at] = select.integer(2 + i);
            if (!select.isNull(2 + i))
                row.counts.set(pgmq::figureCountIndex[at], counts[at]);
        }
        // As readRows: an area without subscribers in a period has no figures for it.
        if (counts[subscribersAt] != 0)
            row.figures = pgmqFigures(counts, row.inicio, row.termino);
    });
    return rows;
}

QVector<PanelRow> PanelData::readHistoryForCsv(db::Connection& connection, const QString& aps,
                                               const QDate& desde, const QDate& ate)
{
    using Type = db::PreparedSelect::Type;
    // Unlike historyStatementFor, this selects every count column, so the types and column indexes
    // below go by PanelCounts::size.
    QStringList columns = {pgmq::DtInicio, pgmq::DtTermino};
    for (const QLatin1StringView column : pgmq::countColumns)
        columns << column;
    const QString sql = QStringLiteral("select ") + columns.join(QStringLiteral(", ")) +
                        QStringLiteral(" from pgmq where ") + pgmq::TxAps + QStringLiteral(" = ? and ") +
                        pgmq::DtInicio + QStringLiteral(" between ? and ? order by ") + pgmq::DtInicio +
                        QStringLiteral(", ") + pgmq::DtTermino;
    QVector<Type> types = {Type::Date, Type::Date};
    types.insert(types.size(), PanelCounts::size, Type::Integer);
    db::PreparedSelect select(connection, QStringLiteral("tblHistoricoCsv"), sql, types);
    QVector<PanelRow> rows;
    std::array<qint64, pgmqFigureColumnCount> figureCounts{};
    // Always the ranged form: an open end becomes the earliest or latest date, as in readHistory.
    select.run({aps, desde.isValid() ? desde : QDate(1000, 1, 1), ate.isValid() ? ate : QDate(9999, 12, 31)},
               [&] {
                   PanelRow& row = rows.emplace_back();
                   row.aps = aps;
                   row.inicio = select.date(0);
                   row.termino = select.date(1);
                   // Here the selected count columns and the PanelCounts slots share one order, so
                   // column 2 + i fills slot i.
                   for (int i = 0; i < PanelCounts::size; ++i) {
                       if (!select.isNull(2 + i))
                           row.counts.set(i, select.integer(2 + i));
                   }
                   // The figure counts are picked out of the full count columns through
                   // figureCountIndex, giving the same array readHistory reads from its narrower
                   // select.
                   for (int i = 0; i < pgmqFigureColumnCount; ++i)
                       figureCounts[static_cast<size_t>(i)] =
                           select.integer(2 + pgmq::figureCountIndex[static_cast<size_t>(i)]);
                   if (figureCounts[subscribersAt] != 0)
                       row.figures = pgmqFigures(figureCounts, row.inicio, row.termino);
               });
    return rows;
}

QString PanelData::dash()
{
    // An em dash, written in place of any value of a row without figures.
    return QStringLiteral("—");
}

QString PanelData::periodText(const PanelRow& row, const QLocale& locale)
{
    return dateText(row.inicio, locale) + QStringLiteral(" a ") + dateText(row.termino, locale);
}

QString PanelData::periodLine(const QVector<PanelRow>& rows, const QLocale& locale)
{
    // Only the first row's dates are shown; hasTotal is what checks whether every row shares them.
    return rows.isEmpty() ? QString() : QStringLiteral("Período: ") + periodText(rows.first(), locale);
}

QString PanelData::valueText(const PanelRow& row, pgmq::IndicatorId ratio, const QLocale& locale)
{
    return row.figures ? targetSideText(row.figures->value(ratio), pgmq::indicator(ratio).target, locale)
                       : dash();
}

QString PanelData::targetSideText(double value, double target, const QLocale& locale)
{
    // Example in a locale with a comma: for value 2.001 and target 2, both give "2,00", so the
    // loop tries three decimals, gets "2,001" against "2,000" and stops.
    QString text = formatTwoDecimals(value, locale);
    // An exact match, or two texts that already differ, needs no more decimals.
    if (value == target || text != formatTwoDecimals(target, locale))
        return text;
    // If the texts still match at ten decimals, the ten-decimal text is returned.
    for (int decimals = 3; decimals <= 10; ++decimals) {
        text = formatDecimals(value, decimals, locale);
        if (text != formatDecimals(target, decimals, locale))
            break;
    }
    return text;
}

PanelRow PanelData::totalRow(const QVector<PanelRow>& rows)
{
    PanelRow total;
    total.aps = data::messages::total();
    // Without rows, the total has only its name: null dates, every count empty and no figures.
    if (rows.isEmpty())
        return total;
    // csvText adds a total only when hasTotal holds, so there the first row's dates are those of
    // every row.
    total.inicio = rows.first().inicio;
    total.termino = rows.first().termino;
    for (int i = 0; i < PanelCounts::size; ++i) {
        std::optional<qint64> sum;
        for (const PanelRow& row : rows) {
            // Only counts that a row gives are added; a slot that no row gives stays empty rather
            // than 0.
            if (const std::optional<qint64> value = row.counts[i])
                sum = sum.value_or(0) + *value;
        }
        if (sum)
            total.counts.set(i, *sum);
    }
    std::array<qint64, pgmqFigureColumnCount> sums{};
    for (size_t i = 0; i < sums.size(); ++i)
        sums[i] = total.counts[pgmq::figureCountIndex[i]].value_or(0);
    if (sums[subscribersAt] != 0)
        total.figures = pgmqFigures(sums, total.inicio, total.termino);
    return total;
}

QString PanelData::aboveCountText(const QVector<PanelRow>& rows, pgmq::IndicatorId ratio)
{
    int above = 0;
    int withFigures = 0;
    for (const PanelRow& row : rows) {
        if (row.figures) {
            ++withFigures;
            // Rows without figures count in neither number, so "3 de 20" covers only the areas
            // that have figures.
            above += row.figures->above(ratio) ? 1 : 0;
        }
    }
    return data::messages::acimaDe(above, withFigures);
}

QStringList PanelData::withoutSubscribers(const QVector<PanelRow>& rows)
{
    QStringList areas;
    for (const PanelRow& row : rows) {
        if (!row.figures)
            areas << row.aps;
    }
    return areas;
}

bool PanelData::hasTotal(const QVector<PanelRow>& rows)
{
    // With one row or none, there is no total; every row, the first included, is compared with the
    // first row's dates.
    return rows.size() > 1 && std::all_of(rows.begin(), rows.end(), [&](const PanelRow& r) {
               return r.inicio == rows.first().inicio && r.termino == rows.first().termino;
           });
}

QString PanelData::irsText(const PanelRow& row, const QLocale& locale)
{
    return valueText(row, pgmq::IndicatorId::Irs, locale);
}

QString PanelData::iredcText(const PanelRow& row, const QLocale& locale)
{
    return valueText(row, pgmq::IndicatorId::Iredc, locale);
}

QString PanelData::shareText(const PanelRow& row, Share share, const QLocale& locale)
{
    // shares[0] is the first part's share, the one the panel shows; csvText writes every part.
    return row.figures ? formatTwoDecimals(parts(*row.figures, share).shares[0], locale) : dash();
}

QString PanelData::targetPlaceText(const PanelRow& row, pgmq::IndicatorId ratio)
{
    if (!row.figures)
        return dash();
    return row.figures->above(ratio) ? data::messages::acima() : data::messages::abaixo();
}

QVector<QPointF> PanelData::points(const QVector<PanelRow>& rows, pgmq::IndicatorId ratio)
{
    // The system zone is fetched once and passed to pointX for each row.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    QVector<QPointF> points;
    for (const PanelRow& row : rows) {
        // Rows without figures add no point, so the series skips those periods instead of plotting
        // zero.
        if (row.figures)
            points << QPointF(static_cast<qreal>(pointX(row.inicio, zone)), row.figures->value(ratio));
    }
    return points;
}

QVector<QPointF> PanelData::irsPoints(const QVector<PanelRow>& rows)
{
    return points(rows, pgmq::IndicatorId::Irs);
}

QVector<QPointF> PanelData::iredcPoints(const QVector<PanelRow>& rows)
{
    return points(rows, pgmq::IndicatorId::Iredc);
}

QString PanelData::csvText(const QVector<PanelRow>& rows, const QLocale& locale)
{
    QStringList header;
    // The header has the columns marked pgmq::Csv, named by csvHeader when it is set and by the
    // column name otherwise.
    for (const pgmq::Column& column : pgmq::columns) {
        if (column.in(pgmq::Csv))
            header << (column.csvHeader.isEmpty() ? QString(column.name) : column.csvHeader.toString());
    }
    // Two columns per ratio, the value and then the target side, in ratios() order; the data lines
    // follow the same order.
    for (const pgmq::IndicatorId ratio : ratios()) {
        const pgmq::Indicator& indicator = pgmq::indicator(ratio);
        // The spreadsheet's header says "por mil" where the panel writes the sign.
        const QString unit =
            indicator.unit == pgmq::Unit::Percent ? pgmq::unitSign(indicator.unit) : data::messages::porMil();
        header << data::messages::csvValor(indicator.name.toString(), unit)
               << data::messages::csvMeta(indicator.name.toString());
    }
    // One column for each part of each share indicator, numbered from 1.
    for (const Share share : shares()) {
        for (int i = 0; i < pgmq::indicator(share).countCount; ++i)
            header << data::messages::csvParte(shareName(share), i + 1);
    }

    QString text = header.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    // The areas of one period, then their totals.
    QVector<PanelRow> lines = rows;
    if (hasTotal(rows))
        lines << totalRow(rows);
    for (const PanelRow& row : std::as_const(lines)) {
        // True only for the appended total line: the size check holds only when a total was added,
        // and the total is then the last line.
        const bool isTotal = lines.size() > rows.size() && &row == &lines.last();
        QStringList fields;
        int count = 0;
        for (const pgmq::Column& column : pgmq::columns) {
            if (column.kind == pgmq::Kind::Count) {
                // The counter advances on every count column, written or not, so it walks the
                // row's count slots in the order that count columns appear in pgmq::columns.
                const std::optional<qint64> value = row.counts[count++];
                if (column.in(pgmq::Csv))
                    fields << (value ? QString::number(*value) : QString());
            } else if (column.in(pgmq::Csv)) {
                fields << csvCell(row, column, locale);
            }
        }
        for (const pgmq::IndicatorId ratio : ratios()) {
            // A row without figures gets empty fields here, not the dash that valueText returns.
            fields << (row.figures ? valueText(row, ratio, locale) : QString());
            if (isTotal)
                fields << aboveCountText(rows, ratio);
            else
                fields << (row.figures ? targetPlaceText(row, ratio) : QString());
        }
        for (const Share share : shares()) {
            for (int i = 0; i < pgmq::indicator(share).countCount; ++i)
                fields << (row.figures
                               ? formatTwoDecimals(parts(*row.figures, share).shares[static_cast<size_t>(i)],
                                                   locale)
                               : QString());
        }
        // CR LF follows every line, the last one included.
        text += fields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    return text;
}

void PanelData::writeCsv(const QVector<PanelRow>& rows, const QLocale& locale, const QString& path)
{
    data::writeCsvFile(path, csvText(rows, locale));
}
