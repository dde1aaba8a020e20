#pragma once

#include "data/PanelData.h"

#include <QDate>
#include <QStringList>
#include <QVector>

namespace db {
class Connection;
}

// Every area over the last periods up to a given one, for the panel's Tendência tab: which
// areas stayed above a target month after month. A period here is a pair of dates that
// some row of table pgmq has; the periods taken are those that start at or before the given
// one's start and end at or before its end, the latest `count` of them in the order of the
// table's unique key (start, then end).
class PanelTrend
{
public:
    // The two lengths the tab offers.
    static constexpr int shortCount = 12;
    static constexpr int longCount = 24;

    struct Period
    {
        QDate inicio;
        QDate termino;
        friend bool operator==(const Period&, const Period&) = default;
    };

    // Why a cell has no value.
    enum class Gap
    {
        None,          // it has one
        NoRow,         // the area has no row in that period
        NoSubscribers, // its row has no subscriber count (0 or empty)
    };

    // The statement: the latest periods are found by reading the unique key backwards from
    // the given period, at most `scanned` entries of it, then each period's rows are
    // fetched through the same key. Placeholders, in order: the given start, the given end,
    // the entries read at most, the periods taken at most.
    static QString statement();
    // The same with the values written in, as another client would send it.
    static QString statement(const Period& upTo, int count, qint64 scanned);
    // How many entries of the key the first read allows for `count` periods: room for four
    // times the twenty areas in each, so that a period holding more rows than it should
    // still leaves room for the others. When that still finds fewer periods than asked,
    // the read is done once more without the bound (a table that has fewer periods than
    // that so far, where reading it all is short).
    static qint64 scanBound(int count);

    // Reads the trend up to the period `upTo`; the data layer's errors pass through.
    static PanelTrend read(db::Connection& connection, const Period& upTo, int count);
    // The trend of rows already read: the periods the rows are of (the latest `count`),
    // and the twenty areas with any other area the rows name.
    static PanelTrend fromRows(QVector<PanelRow> rows, int count);

    // Oldest first.
    [[nodiscard]] const QVector<Period>& periods() const { return m_periods; }
    // In name order.
    [[nodiscard]] const QStringList& areas() const { return m_areas; }
    // The row of an area in a period; null when it has none.
    [[nodiscard]] const PanelRow* row(int area, int period) const;
    [[nodiscard]] Gap gap(int area, int period) const;
    // The rows of one area, oldest first (those it has).
    [[nodiscard]] QVector<PanelRow> rowsOf(int area) const;
    // Every row held, for a shorter trend made from them (fromRows).
    [[nodiscard]] const QVector<PanelRow>& rows() const { return m_rows; }
    // How many periods an area has above the indicator's target.
    [[nodiscard]] int aboveCount(int area, pgmq::IndicatorId indicator) const;

private:
    QVector<Period> m_periods;
    QStringList m_areas;
    // area * periods + period; -1 where the area has no row.
    QVector<int> m_cells;
    QVector<PanelRow> m_rows;
};
