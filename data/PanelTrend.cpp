/*
 * Reads the newest periods of table pgmq up to a given one, for every area, and lays them out as a
 * grid of areas by periods. read first runs the select with a bound on how many key entries it
 * scans, then runs it again without one when fewer periods than asked come back. fromRows sorts
 * the periods and keeps the newest `count`. It takes the areas from ServiceAreas' combo items
 * without the first one, plus any area the rows name. row, gap, rowsOf and aboveCount look cells
 * up in that grid, which holds indexes into the rows moved into the trend.
 */
#include "data/PanelTrend.h"

#include "data/PgmqCatalogue.h"
#include "data/ServiceAreas.h"
#include "db/Connection.h"
#include "db/PreparedSelect.h"

#include <QHash>
#include <algorithm>

namespace {

constexpr size_t subscribersAt = static_cast<size_t>(pgmq::figureIndex(pgmq::NrAssinantes));

// The statement with its four values as given: placeholders or literals.
QString statementWith(const QString& inicio, const QString& termino, const QString& scanned,
                      const QString& count)
{
    const QString i = pgmq::DtInicio;
    const QString t = pgmq::DtTermino;
    // The column order is what readRows reads: the area at 0, the dates at 1 and 2, the figure
    // columns from 3.
    QStringList columns = {QStringLiteral("p.") + pgmq::TxAps, QStringLiteral("p.") + i,
                           QStringLiteral("p.") + t};
    for (const QLatin1StringView column : pgmq::figureColumns)
        columns << QStringLiteral("p.") + column;
    // The innermost select walks the key (start, end, area) backwards from the given
    // period and stops after `scanned` entries; the distinct periods among them are few,
    // so that sorting them costs nothing. A plain DISTINCT or GROUP BY over the key with a
    // LIMIT instead makes the server gather every period before the given one first.
    const QString newest = i + QStringLiteral(" desc, ") + t + QStringLiteral(" desc");
    // The four values appear in the order start, end, scanned, count, which is the order readRows
    // binds them; the outer join then brings back every area's row for each kept period.
    return QStringLiteral("select ") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(" from (select distinct ") + i + QStringLiteral(", ") + t +
           QStringLiteral(" from (select ") + i + QStringLiteral(", ") + t +
           QStringLiteral(" from pgmq where ") + i + QStringLiteral(" <= ") + inicio +
           QStringLiteral(" and ") + t + QStringLiteral(" <= ") + termino + QStringLiteral(" order by ") +
           newest + QStringLiteral(", ") + pgmq::TxAps + QStringLiteral(" desc limit ") + scanned +
           QStringLiteral(") as lidas order by ") + newest + QStringLiteral(" limit ") + count +
           QStringLiteral(") as periodos join pgmq p on p.") + i + QStringLiteral(" = periodos.") + i +
           QStringLiteral(" and p.") + t + QStringLiteral(" = periodos.") + t;
}

QString dateLiteral(const QDate& date)
{
    // A date from the program, never typed text: written as the server reads dates.
    return QLatin1Char('\'') + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

// Far more entries than any table holds: the read without its bound.
constexpr qint64 unbounded = std::numeric_limits<qint64>::max();

QVector<PanelRow> readRows(db::Connection& connection, const PanelTrend::Period& upTo, int count,
                           qint64 scanned)
{
    using Type = db::PreparedSelect::Type;
    QVector<Type> types = {Type::Text, Type::Date, Type::Date};
    types.insert(types.size(), pgmqFigureColumnCount, Type::Integer);
    db::PreparedSelect select(connection, QStringLiteral("tblTendencia"), PanelTrend::statement(), types);
    QVector<PanelRow> rows;
    std::array<qint64, pgmqFigureColumnCount> counts{};
    // Bound in the statement's placeholder order, with count widened to qint64 like scanned.
    select.run({upTo.inicio, upTo.termino, scanned, qint64(count)}, [&] {
        PanelRow& row = rows.emplace_back();
        row.aps = select.text(0);
        row.inicio = select.date(1);
        row.termino = select.date(2);
        for (int i = 0; i < pgmqFigureColumnCount; ++i) {
            const auto at = static_cast<size_t>(i);
            // As in the history read, the array takes every column, NULL included, while
            // row.counts keeps only the non-null ones.
            counts[at] = select.integer(3 + i);
            if (!select.isNull(3 + i))
                row.counts.set(pgmq::figureCountIndex[at], counts[at]);
        }
        // As the history: no subscribers (0 or empty), no figures.
        if (counts[subscribersAt] != 0)
            row.figures = pgmqFigures(counts, row.inicio, row.termino);
    });
    return rows;
}

} // namespace

QString PanelTrend::statement()
{
    const QString p = QStringLiteral("?");
    return statementWith(p, p, p, p);
}

QString PanelTrend::statement(const Period& upTo, int count, qint64 scanned)
{
    return statementWith(dateLiteral(upTo.inicio), dateLiteral(upTo.termino), QString::number(scanned),
                         QString::number(count));
}

qint64 PanelTrend::scanBound(int count)
{
    // Example: with 11 combo items (10 areas) and count 12, the bound is 12 × 10 × 4 = 480 key
    // entries, four times what 12 periods of every area fill.
    return qint64(count) * (ServiceAreas::comboItems().size() - 1) * 4;
}

PanelTrend PanelTrend::read(db::Connection& connection, const Period& upTo, int count)
{
    QVector<PanelRow> rows = readRows(connection, upTo, count, scanBound(count));
    PanelTrend trend = fromRows(std::move(rows), count);
    // Fewer periods than asked can mean the bound cut the scan short, so the read is repeated
    // without it; a table that truly holds fewer gives the same periods again.
    if (trend.m_periods.size() < count)
        trend = fromRows(readRows(connection, upTo, count, unbounded), count);
    return trend;
}

PanelTrend PanelTrend::fromRows(QVector<PanelRow> rows, int count)
{
    PanelTrend trend;
    for (const PanelRow& row : rows) {
        const Period p{row.inicio, row.termino};
        // The join returns one row per area for each period, so repeated periods are skipped here.
        if (!trend.m_periods.contains(p))
            trend.m_periods << p;
    }
    std::sort(trend.m_periods.begin(), trend.m_periods.end(), [](const Period& a, const Period& b) {
        return a.inicio != b.inicio ? a.inicio < b.inicio : a.termino < b.termino;
    });
    if (trend.m_periods.size() > count)
        trend.m_periods.remove(0, trend.m_periods.size() - count);

    // The first combo item is left out, areas named only by rows are added, and sorting makes area
    // indexes follow name order.
    trend.m_areas = ServiceAreas::comboItems().mid(1);
    for (const PanelRow& row : rows) {
        if (!trend.m_areas.contains(row.aps))
            trend.m_areas << row.aps;
    }
    std::sort(trend.m_areas.begin(), trend.m_areas.end());

    const auto periodCount = trend.m_periods.size();
    // An area-major grid: area a and period p sit at a × periodCount + p, and -1 marks a missing
    // row.
    trend.m_cells.fill(-1, trend.m_areas.size() * periodCount);
    for (PanelRow& row : rows) {
        const auto period = trend.m_periods.indexOf(Period{row.inicio, row.termino});
        // Rows of periods dropped by the limit above are skipped.
        if (period < 0)
            continue;
        const auto area = trend.m_areas.indexOf(row.aps);
        // A second row for the same area and period takes the cell over from the first.
        trend.m_cells[area * periodCount + period] = static_cast<int>(trend.m_rows.size());
        // Rows are moved in only now, after the period and area loops have read their fields.
        trend.m_rows << std::move(row);
    }
    return trend;
}

const PanelRow* PanelTrend::row(int area, int period) const
{
    // Indexes out of range give null, as a missing row does.
    if (area < 0 || area >= m_areas.size() || period < 0 || period >= m_periods.size())
        return nullptr;
    const int at = m_cells[area * m_periods.size() + period];
    return at < 0 ? nullptr : &m_rows[at];
}

PanelTrend::Gap PanelTrend::gap(int area, int period) const
{
    const PanelRow* r = row(area, period);
    if (!r)
        return Gap::NoRow;
    // Tells a period with no row apart from a row whose area had no subscribers.
    return r->figures ? Gap::None : Gap::NoSubscribers;
}

QVector<PanelRow> PanelTrend::rowsOf(int area) const
{
    QVector<PanelRow> rows;
    // Oldest first; periods without a row for the area are skipped, so positions in the result
    // need not match period indexes.
    for (int p = 0; p < m_periods.size(); ++p) {
        if (const PanelRow* r = row(area, p))
            rows << *r;
    }
    return rows;
}

int PanelTrend::aboveCount(int area, pgmq::IndicatorId indicator) const
{
    int n = 0;
    for (int p = 0; p < m_periods.size(); ++p) {
        const PanelRow* r = row(area, p);
        // Missing rows and rows without figures count as not above.
        n += r && r->figures && r->figures->above(indicator) ? 1 : 0;
    }
    return n;
}
