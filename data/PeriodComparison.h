#pragma once

#include "data/PanelData.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QVector>
#include <optional>

namespace db {
class Connection;
}

// The two dates of a collection period.
struct PeriodDates
{
    QDate inicio;
    QDate termino;

    [[nodiscard]] bool isValid() const { return inicio.isValid() && termino.isValid(); }
    friend bool operator==(const PeriodDates&, const PeriodDates&) = default;
};

// How one indicator of one area moved against an earlier period. The values are compared as
// the panel writes them, to two decimals: equal texts are "equal", and the change is the
// difference of the rounded values, so that the arrow never points at a change the figures
// beside it do not show.
struct IndicatorChange
{
    enum class Trend
    {
        Better,
        Worse,
        Equal,
        Missing
    };
    Trend trend = Trend::Missing;
    // The rounded current value less the rounded earlier one.
    double difference = 0;
    double earlier = 0;
    PeriodDates earlierPeriod; // invalid when there is no earlier period
    QString missingReason;     // why there is no comparison (Missing only)

    [[nodiscard]] bool rose() const { return difference > 0; }
};

// Each area of a period against the same area in two earlier periods: the previous one and
// the one of a year before. Periods are matched by their dates alone, whatever they are
// named or however long they last:
//  - the previous period is the latest (by its end, then by its start) that ends before this
//    one starts; a period that overlaps this one, lies inside it or shares one of its dates
//    is not earlier;
//  - the period of a year before starts exactly twelve months before this one
//    (QDate::addMonths(-12)); when several start that day, the one of the same length (it
//    ends twelve months before this one ends, or lasts as many days), else the latest ending.
// Either earlier period's rows are its own, read by both its dates exactly.
class PeriodComparison
{
public:
    enum class Against
    {
        Previous,
        YearBefore
    };

    // No comparison: every change is missing, without a reason.
    PeriodComparison() = default;
    // The periods already found and their rows (an invalid period for one that is not there).
    PeriodComparison(PeriodDates current, PeriodDates previous, QVector<PanelRow> previousRows,
                     PeriodDates yearBefore, QVector<PanelRow> yearBeforeRows,
                     QLocale locale = QLocale::system());

    // Finds both earlier periods of `current` and reads their rows: one statement for the dates
    // of each and one for its rows, all through the table's unique key (dates, area). The
    // data layer's errors pass through.
    static PeriodComparison read(db::Connection& connection, const PeriodDates& current,
                                 const QLocale& locale = QLocale::system());
    // The previous period of a period that starts on `start`; none when no period ends before.
    static std::optional<PeriodDates> readPrevious(db::Connection& connection, const QDate& start);
    // The period of a year before `current`; none when no period starts on yearBeforeStart.
    static std::optional<PeriodDates> readYearBefore(db::Connection& connection, const PeriodDates& current);
    static QDate yearBeforeStart(const PeriodDates& current);
    // The statements of the two reads above, the dates as placeholders: the dates of the
    // previous period (start, start) and the ends of the periods that start a year before.
    static QString previousStatement();
    static QString yearBeforeStatement();
    // Among the ends of the periods that start on yearBeforeStart(current), the one to compare
    // with, as described above; none when there are none.
    static std::optional<PeriodDates> pickYearBefore(const PeriodDates& current,
                                                     const QVector<QDate>& endings);

    [[nodiscard]] bool isEmpty() const { return !m_current.isValid(); }
    [[nodiscard]] PeriodDates current() const { return m_current; }
    [[nodiscard]] PeriodDates period(Against against) const;
    // The area's row in the earlier period; none when the period or the area is not there.
    [[nodiscard]] const PanelRow* earlierRow(Against against, const QString& aps) const;

    // Whether a rise of the indicator is an improvement: the share of a part-made indicator is
    // of its first part, the one within the time limit; a ratio is worse above its target.
    static bool higherIsBetter(pgmq::IndicatorId id);
    // The value the change is of: a ratio's value, or the first share of the others.
    static double valueOf(const PgmqFigures& figures, pgmq::IndicatorId id);

    [[nodiscard]] IndicatorChange change(const PanelRow& row, Against against, pgmq::IndicatorId id) const;
    // "↓ 0,45", "↑ 1,20", "=", "—".
    [[nodiscard]] QString changeText(const IndicatorChange& change) const;
    // The earlier value and its period ("Período anterior, 01/02/2024 a 29/02/2024: 2,35% (melhor)"),
    // or why there is none.
    [[nodiscard]] QString changeToolTip(const IndicatorChange& change, Against against,
                                        pgmq::IndicatorId id) const;

private:
    struct Earlier
    {
        PeriodDates period;
        QVector<PanelRow> rows;
        QHash<QString, qsizetype> byArea;
    };
    [[nodiscard]] const Earlier& earlier(Against against) const;
    [[nodiscard]] QString periodText(const PeriodDates& period) const;

    PeriodDates m_current;
    Earlier m_previous;
    Earlier m_yearBefore;
    QLocale m_locale;
};
