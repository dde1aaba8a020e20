#pragma once

#include "data/PgmqFigures.h"

#include <QDate>
#include <QLocale>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <array>
#include <optional>

namespace db {
class Connection;
class Query;
} // namespace db

// The counts of one row, in PanelData::countColumns() order, each empty where the row has
// none. Held in place and small: a history keeps one per period.
class PanelCounts
{
public:
    static constexpr int size = pgmq::countColumnCount;
    static_assert(size <= 32, "which counts are given is kept in 32 bits");
    std::optional<qint64> operator[](int i) const
    {
        return (m_given >> i) & 1u ? std::optional<qint64>(m_values[static_cast<size_t>(i)]) : std::nullopt;
    }
    void set(int i, qint64 value)
    {
        m_values[static_cast<size_t>(i)] = value;
        m_given |= 1u << i;
    }

private:
    std::array<qint64, size> m_values{};
    quint32 m_given = 0;
};

// One row of table pgmq as the indicator panel shows it: one area of one period.
struct PanelRow
{
    QString aps;
    QDate inicio;
    QDate termino;
    // A row of a history holds only the counts its figures are made of
    // (pgmq::figureColumns), the others empty.
    PanelCounts counts;
    // Empty when the summary cannot be made: the area has no subscribers.
    std::optional<PgmqFigures> figures;
};

// The figures of the indicator panel and its CSV text, without any window: every number
// comes from pgmqFigures (through readPgmqFigures for a data set's row, as the report's
// summary takes it) and is written with formatTwoDecimals, as the summary does, except
// where two decimals would hide on which side of its target a value is (valueText).
class PanelData
{
public:
    // The indicators that are shown as the share of their first count (within the time
    // limit), in the order the report prints them: those of the catalogue made of parts.
    using Share = pgmq::IndicatorId;
    static const QVector<Share>& shares();
    // The indicators compared with a target (IRS, IREDC), in the catalogue's order.
    static const QVector<pgmq::IndicatorId>& ratios();
    static QString shareName(Share share);
    static const IndicatorParts& parts(const PgmqFigures& figures, Share share);

    // Every count column of the table, in table order (pgmq::countColumns).
    static const QStringList& countColumns();

    // The rows of an open query, in its order. An area with no subscribers (0 or empty)
    // has no figures; any other failure of the summary passes through.
    static QVector<PanelRow> readRows(db::Query& query);

    // Every period of one area, oldest first: the dates and the counts that the figures
    // are made of, through the index that holds them all (sql/002-historico-index.sql).
    // The area is a placeholder, for the prepared statement that readHistory runs.
    static QString historyStatement();
    // The same statement with the area written in, quoted by the connection's own escaping,
    // as another client would send it.
    static QString historyStatement(const QString& aps, db::Connection& connection);
    // Every period of one area, oldest first, read through the prepared statement straight
    // into typed values; figures as readRows makes them. The data layer's errors pass through.
    static QVector<PanelRow> readHistory(db::Connection& connection, const QString& aps);

    // The periods of one area whose start is within `desde`..`ate` (both included; a null
    // date leaves that end open), oldest first, read as readHistory reads them through the
    // same index. Placeholders: the area, the first start, the last start.
    static QString historyRangeStatement();
    static QVector<PanelRow> readHistory(db::Connection& connection, const QString& aps, const QDate& desde,
                                         const QDate& ate);

    // The same periods with every count of each (not only those the figures are made of),
    // for the CSV, which writes them all: the counts are read from the table's rows, past
    // the index. A null date leaves that end open.
    static QVector<PanelRow> readHistoryForCsv(db::Connection& connection, const QString& aps,
                                               const QDate& desde, const QDate& ate);

    // Two decimals in the locale's separator; "—" for a row without figures. A value that is
    // not its target but rounds to the target's text gets as many more decimals as it takes
    // (up to ten) to tell them apart: "2,001 Acima" beside "2,00 Abaixo", never "2,00" twice.
    // The printed summary keeps its two decimals.
    static QString valueText(const PanelRow& row, pgmq::IndicatorId ratio, const QLocale& locale);
    static QString targetSideText(double value, double target, const QLocale& locale);
    static QString irsText(const PanelRow& row, const QLocale& locale);
    static QString iredcText(const PanelRow& row, const QLocale& locale);
    static QString shareText(const PanelRow& row, Share share, const QLocale& locale);
    // "Acima" above the indicator's target, "Abaixo" at or below it; "—" without figures.
    static QString targetPlaceText(const PanelRow& row, pgmq::IndicatorId ratio);
    static QString dash();
    // "dd/mm/yyyy a dd/mm/yyyy"
    static QString periodText(const PanelRow& row, const QLocale& locale);
    // "Período: dd/mm/yyyy a dd/mm/yyyy" of the first row; empty without rows.
    static QString periodLine(const QVector<PanelRow>& rows, const QLocale& locale);

    // The operator's totals over the areas of one period: every count summed (a count that
    // no row gives stays empty), an area without subscribers included, and the figures made
    // of the sums by pgmqFigures, as an area's are (none when the subscribers sum to 0). Named
    // "Total", with the first row's dates.
    static PanelRow totalRow(const QVector<PanelRow>& rows);
    // How many of the rows with figures are above the indicator's target, and of how many:
    // "3 de 20 acima".
    static QString aboveCountText(const QVector<PanelRow>& rows, pgmq::IndicatorId ratio);
    // The areas without figures (no subscribers), in the rows' order.
    static QStringList withoutSubscribers(const QVector<PanelRow>& rows);
    // Whether the rows have totals: two areas or more of one period (all with the same
    // dates). A history has none, and neither has a single area, which they would repeat.
    static bool hasTotal(const QVector<PanelRow>& rows);

    // IRS (or IREDC) of the rows that have figures, x being the start of the period in
    // milliseconds since the epoch.
    static QVector<QPointF> points(const QVector<PanelRow>& rows, pgmq::IndicatorId ratio);
    static QVector<QPointF> irsPoints(const QVector<PanelRow>& rows);
    static QVector<QPointF> iredcPoints(const QVector<PanelRow>& rows);

    // The rows as a spreadsheet in Portuguese opens them: a header line, then one line per
    // row with the area, the dates, every count and every indicator value, ";" between the
    // fields, the locale's decimal separator, CR LF line ends. Without the byte-order mark.
    // An area name that a spreadsheet would run as a formula (= + - @, a tab or a carriage
    // return first) is written quoted with an apostrophe in front; numbers as they are.
    // The areas of one period end with the line of their totals (totalRow), its target
    // columns saying how many areas are above ("3 de 20 acima").
    static QString csvText(const QVector<PanelRow>& rows, const QLocale& locale);
    // The CSV text as UTF-8 with a byte-order mark, written whole or not at all.
    static void writeCsv(const QVector<PanelRow>& rows, const QLocale& locale, const QString& path);
};
