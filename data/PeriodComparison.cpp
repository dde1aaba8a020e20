/*
 * Finds, for one period, the previous period and the period of a year before, reads each one's
 * rows, and judges every indicator of an area against them. read() first looks up both earlier
 * periods' dates with prepared selects, then fetches each found period's rows with the selection
 * statement the period commands use, and the constructor indexes those rows by area. change()
 * turns an area's row into an IndicatorChange, and changeText() and changeToolTip() render it. A
 * period that was not found is kept as an invalid PeriodDates with no rows, so change() reports it
 * as missing rather than failing.
 */
#include "data/PeriodComparison.h"

#include "core/LocaleDates.h"
#include "data/DecimalText.h"
#include "data/Messages.h"
#include "data/PeriodCommands.h"
#include "db/PreparedSelect.h"
#include "db/Query.h"

#include <cmath>

namespace {

// The value as the panel writes it, to two decimals, as a number again.
double rounded(double value)
{
    return formatTwoDecimals(value, QLocale::c()).toDouble();
}

QString dateText(const QDate& date, const QLocale& locale)
{
    return LocaleDates::format(date, QStringLiteral("dd/MM/yyyy"), locale);
}

} // namespace

QString PeriodComparison::previousStatement()
{
    // Read through ix_pgmq_termino backwards from `start`: the first entry is the period.
    // Every period that ends before `start` also starts before it, which the condition on
    // the start says for a server without that index (the unique key's range, then a sort).
    return QStringLiteral("select ") + pgmq::DtInicio + QStringLiteral(", ") + pgmq::DtTermino +
           QStringLiteral(" from pgmq where ") + pgmq::DtInicio + QStringLiteral(" < ? and ") +
           pgmq::DtTermino + QStringLiteral(" < ? order by ") + pgmq::DtTermino + QStringLiteral(" desc, ") +
           pgmq::DtInicio + QStringLiteral(" desc limit 1");
}

QString PeriodComparison::yearBeforeStatement()
{
    // The grouping yields each distinct end once, however many area rows the period holds.
    return QStringLiteral("select ") + pgmq::DtTermino + QStringLiteral(" from pgmq where ") +
           pgmq::DtInicio + QStringLiteral(" = ? group by ") + pgmq::DtTermino;
}

namespace {

// A query of its own, named so that its errors say which read failed; the shared period query is
// left untouched.
QVector<PanelRow> readPeriodRows(db::Connection& connection, const PeriodDates& period, const QLocale& locale,
                                 const QString& name)
{
    db::Query query(connection);
    query.setObjectName(name);
    query.setSql(PeriodCommands::selectionStatement(period.inicio, period.termino, locale, connection));
    query.open();
    return PanelData::readRows(query);
}

} // namespace

PeriodComparison::PeriodComparison(PeriodDates current, PeriodDates previous, QVector<PanelRow> previousRows,
                                   PeriodDates yearBefore, QVector<PanelRow> yearBeforeRows, QLocale locale)
    : m_current(current), m_locale(std::move(locale))
{
    // byArea maps an area name to its index in rows; with two rows of one name, QHash::insert
    // keeps the later index.
    const auto fill = [](Earlier& earlier, PeriodDates period, QVector<PanelRow> rows) {
        earlier.period = period;
        earlier.rows = std::move(rows);
        for (qsizetype i = 0; i < earlier.rows.size(); ++i)
            earlier.byArea.insert(earlier.rows[i].aps, i);
    };
    fill(m_previous, previous, std::move(previousRows));
    fill(m_yearBefore, yearBefore, std::move(yearBeforeRows));
}

std::optional<PeriodDates> PeriodComparison::readPrevious(db::Connection& connection, const QDate& start)
{
    using Type = db::PreparedSelect::Type;
    db::PreparedSelect select(connection, QStringLiteral("tblPeriodoAnterior"), previousStatement(),
                              {Type::Date, Type::Date});
    std::optional<PeriodDates> found;
    // The callback runs once per result row, so at most once given the statement's limit; with no
    // earlier period, found stays empty.
    select.run({start, start}, [&] { found = PeriodDates{select.date(0), select.date(1)}; });
    return found;
}

QDate PeriodComparison::yearBeforeStart(const PeriodDates& current)
{
    return current.inicio.addMonths(-12);
}

std::optional<PeriodDates> PeriodComparison::pickYearBefore(const PeriodDates& current,
                                                            const QVector<QDate>& endings)
{
    if (endings.isEmpty())
        return std::nullopt;
    // For a current period of 2024-02-01 to 2024-02-29: start is 2023-02-01, sameEnd is 2023-02-28
    // (addMonths clamps to the month's last day) and days is 28.
    const QDate start = yearBeforeStart(current);
    const QDate sameEnd = current.termino.addMonths(-12);
    const qint64 days = current.inicio.daysTo(current.termino);
    // The same end twelve months back first (a February of 29 days and the one of 28 before
    // it), then as many days, then the latest ending.
    const auto rank = [&](const QDate& end) {
        // In that example 2023-02-28 ranks 2, 2023-03-01 ranks 1 (28 days after the start), and
        // any other end ranks 0.
        return end == sameEnd ? 2 : start.daysTo(end) == days ? 1 : 0;
    };
    QDate best = endings.first();
    for (const QDate& end : endings) {
        // Equal ranks fall to the later end; the first element is compared with itself, which
        // changes nothing.
        if (rank(end) > rank(best) || (rank(end) == rank(best) && end > best))
            best = end;
    }
    return PeriodDates{start, best};
}

std::optional<PeriodDates> PeriodComparison::readYearBefore(db::Connection& connection,
                                                            const PeriodDates& current)
{
    using Type = db::PreparedSelect::Type;
    db::PreparedSelect select(connection, QStringLiteral("tblPeriodoAnoAntes"), yearBeforeStatement(),
                              {Type::Date});
    QVector<QDate> endings;
    select.run({yearBeforeStart(current)}, [&] { endings << select.date(0); });
    return pickYearBefore(current, endings);
}

PeriodComparison PeriodComparison::read(db::Connection& connection, const PeriodDates& current,
                                        const QLocale& locale)
{
    // Both date lookups come before any row read; a period not found becomes an invalid
    // PeriodDates below, with an empty row list.
    const std::optional<PeriodDates> previous = readPrevious(connection, current.inicio);
    const std::optional<PeriodDates> yearBefore = readYearBefore(connection, current);
    QVector<PanelRow> previousRows;
    QVector<PanelRow> yearBeforeRows;
    if (previous)
        previousRows = readPeriodRows(connection, *previous, locale, QStringLiteral("tblPeriodoAnterior"));
    if (yearBefore)
        yearBeforeRows =
            readPeriodRows(connection, *yearBefore, locale, QStringLiteral("tblPeriodoAnoAntes"));
    return {current,
            previous.value_or(PeriodDates{}),
            std::move(previousRows),
            yearBefore.value_or(PeriodDates{}),
            std::move(yearBeforeRows),
            locale};
}

const PeriodComparison::Earlier& PeriodComparison::earlier(Against against) const
{
    // Any value other than Previous selects the year-before period.
    return against == Against::Previous ? m_previous : m_yearBefore;
}

PeriodDates PeriodComparison::period(Against against) const
{
    return earlier(against).period;
}

const PanelRow* PeriodComparison::earlierRow(Against against, const QString& aps) const
{
    const Earlier& e = earlier(against);
    const auto at = e.byArea.constFind(aps);
    // The pointer refers to this object's stored rows and is only valid while the comparison
    // lives.
    return at == e.byArea.cend() ? nullptr : &e.rows[*at];
}

bool PeriodComparison::higherIsBetter(pgmq::IndicatorId id)
{
    // A ratio is judged against a target it should stay below, so for it a lower value is better.
    return !pgmq::indicator(id).isRatio();
}

double PeriodComparison::valueOf(const PgmqFigures& figures, pgmq::IndicatorId id)
{
    // For a part-made indicator, shares[0] is the first part's share, the one within the time
    // limit.
    return pgmq::indicator(id).isRatio() ? figures.value(id) : figures.parts(id).shares[0];
}

QString PeriodComparison::periodText(const PeriodDates& period) const
{
    return dateText(period.inicio, m_locale) + QStringLiteral(" a ") + dateText(period.termino, m_locale);
}

IndicatorChange PeriodComparison::change(const PanelRow& row, Against against, pgmq::IndicatorId id) const
{
    namespace msg = data::messages;
    IndicatorChange change;
    // An empty comparison or a row without figures gives Missing with an empty reason.
    if (isEmpty() || !row.figures)
        return change;
    const Earlier& e = earlier(against);
    change.earlierPeriod = e.period;
    const bool previous = against == Against::Previous;
    // The reasons are checked in order: no earlier period, no row of the area in it, then a row
    // without subscriber figures.
    if (!e.period.isValid()) {
        change.missingReason = previous
                                   ? msg::semPeriodoAnterior(row.aps)
                                   : msg::semPeriodoAnoAntes(dateText(yearBeforeStart(m_current), m_locale));
        return change;
    }
    const PanelRow* before = earlierRow(against, row.aps);
    if (!before) {
        change.missingReason = previous ? msg::periodoAnteriorSemArea(row.aps, periodText(e.period))
                                        : msg::periodoAnoAntesSemArea(row.aps, periodText(e.period));
        return change;
    }
    if (!before->figures) {
        change.missingReason = previous ? msg::semAssinantesAnterior(periodText(e.period))
                                        : msg::semAssinantesAnoAntes(periodText(e.period));
        return change;
    }
    change.earlier = valueOf(*before->figures, id);
    // Both sides are rounded before subtracting: with 1.20 now and 1.204 before, both become 1.20
    // and the trend is Equal.
    change.difference = rounded(valueOf(*row.figures, id)) - rounded(change.earlier);
    // The two rounded values are whole hundredths: so is their difference, up to the binary
    // representation, which a hundredth's half takes care of.
    if (std::abs(change.difference) < 0.005)
        change.trend = IndicatorChange::Trend::Equal;
    else
        change.trend = change.rose() == higherIsBetter(id) ? IndicatorChange::Trend::Better
                                                           : IndicatorChange::Trend::Worse;
    return change;
}

QString PeriodComparison::changeText(const IndicatorChange& change) const
{
    switch (change.trend) {
    case IndicatorChange::Trend::Missing:
        return PanelData::dash();
    case IndicatorChange::Trend::Equal:
        return QStringLiteral("=");
    default:
        break;
    }
    // The sign becomes the arrow and the magnitude is written in the user's locale, for example "↓
    // 0,45".
    return (change.rose() ? QStringLiteral("↑ ") : QStringLiteral("↓ ")) +
           formatTwoDecimals(std::abs(change.difference), m_locale);
}

QString PeriodComparison::changeToolTip(const IndicatorChange& change, Against against,
                                        pgmq::IndicatorId id) const
{
    if (change.trend == IndicatorChange::Trend::Missing)
        return change.missingReason;
    const pgmq::Indicator& indicator = pgmq::indicator(id);
    // A ratio's earlier value is written by targetSideText with the indicator's own unit; any
    // other indicator's earlier share is written as a percent.
    const QString value =
        (indicator.isRatio() ? PanelData::targetSideText(change.earlier, indicator.target, m_locale)
                             : formatTwoDecimals(change.earlier, m_locale)) +
        pgmq::unitSign(indicator.isRatio() ? indicator.unit : pgmq::Unit::Percent);
    const QString judged = change.trend == IndicatorChange::Trend::Better  ? data::messages::melhor()
                           : change.trend == IndicatorChange::Trend::Worse ? data::messages::pior()
                                                                           : data::messages::igual();
    const QString text = against == Against::Previous
                             ? data::messages::valorAnterior(periodText(change.earlierPeriod), value)
                             : data::messages::valorAnoAntes(periodText(change.earlierPeriod), value);
    return text + QStringLiteral(" (") + judged + QLatin1Char(')');
}
