/*
 * Feeds a grid view with one row per area of a PanelTrend and one column per period, placed
 * between an area-name column and a count-above-target column, and builds the matching line chart.
 * setTrend resets the whole model. setIndicator keeps the shape and only signals that every cell
 * and header changed, because each cell's text, colours and tooltip and the last column's title
 * depend on the chosen indicator. data sends each column to the area name, the count, or a period
 * cell whose text, tooltip, colour and alignment come from the trend's row for that area and
 * period. trendLines reads the trend on its own and returns a new, parentless chart.
 */
#include "panel/TrendTableModel.h"

#include "core/LocaleDates.h"
#include "data/DecimalText.h"
#include "data/Messages.h"
#include "panel/Messages.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QColor>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <array>
#include <cmath>

namespace {

// The colour of a value above its target, used for cell text and for the chart's dashed target
// line.
QColor aboveColor()
{
    return {0xC6, 0x28, 0x28};
}
// The colour of a value at or below its target.
QColor belowColor()
{
    return {0x2E, 0x7D, 0x32};
}
// Pale tints of the two behind the cells, so that a row that stays red shows as a band.
QColor aboveTint()
{
    return {0xFD, 0xE4, 0xE4};
}
QColor belowTint()
{
    return {0xE6, 0xF4, 0xE7};
}

// The areas' lines, none of them red: red is the target's.
const std::array<QColor, 8> lineColours = {
    QColor(0x1F, 0x77, 0xB4), QColor(0x2C, 0xA0, 0x2C), QColor(0xFF, 0x7F, 0x0E), QColor(0x94, 0x67, 0xBD),
    QColor(0x17, 0xBE, 0xCF), QColor(0x8C, 0x56, 0x4B), QColor(0xBC, 0xBD, 0x22), QColor(0x7F, 0x7F, 0x7F)};

// The full day, month and year form, used in tooltips where a period's exact bounds matter.
QString dateText(const QDate& date, const QLocale& locale)
{
    return LocaleDates::format(date, QStringLiteral("dd/MM/yyyy"), locale);
}

// True when the period runs from the 1st of a month to that month's last day. Adding one month and
// stepping back a day lands on the last day, so the 1st to the 31st of a 31-day month qualifies,
// while the 15th to the 14th of the next month does not.
bool wholeMonth(const PanelTrend::Period& p)
{
    return p.inicio.day() == 1 && p.termino == p.inicio.addMonths(1).addDays(-1);
}

} // namespace

TrendTableModel::TrendTableModel(QLocale locale, QObject* parent)
    : QAbstractTableModel(parent), m_locale(std::move(locale))
{
}

// A reset rather than dataChanged, because the number of rows and columns can change with the
// trend.
void TrendTableModel::setTrend(PanelTrend trend)
{
    beginResetModel();
    m_trend = std::move(trend);
    endResetModel();
}

void TrendTableModel::setIndicator(pgmq::IndicatorId indicator)
{
    // The same rows and columns: the areas picked in the grid stay picked.
    m_indicator = indicator;
    // Guarded because there is no valid index(0, 0) on an empty grid. With no periods, columnCount
    // is 0 even when there are areas.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    // The count column's title shows the indicator's target, so the headers change too.
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// Periods occupy columns 1 to n, and the count column comes right after them. With 3 periods it is
// column 4, and columnCount is 5.
int TrendTableModel::aboveColumn() const
{
    return static_cast<int>(m_trend.periods().size()) + 1;
}

int TrendTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_trend.areas().size());
}

int TrendTableModel::columnCount(const QModelIndex& parent) const
{
    // A trend without periods shows no columns at all, not even the area names.
    return parent.isValid() || m_trend.periods().isEmpty() ? 0 : aboveColumn() + 1;
}

QString TrendTableModel::cellText(int area, int period) const
{
    const PanelRow* row = m_trend.row(area, period);
    // A missing row shows the dash. A row that exists is formatted by PanelData even when it has
    // no figures.
    return row ? PanelData::valueText(*row, m_indicator, m_locale) : PanelData::dash();
}

QString TrendTableModel::cellTip(int area, int period) const
{
    const PanelTrend::Period& p = m_trend.periods()[period];
    const QString when = dateText(p.inicio, m_locale) + QStringLiteral(" a ") + dateText(p.termino, m_locale);
    const QString name = m_trend.areas()[area];
    // Gap gives the reason a cell has no value. Only None reaches the value tooltip below, which
    // dereferences the row, so None is relied on to mean that the row exists.
    switch (m_trend.gap(area, period)) {
    case PanelTrend::Gap::NoRow:
        return panel::messages::tendenciaSemLinha(name, when);
    case PanelTrend::Gap::NoSubscribers:
        return name + QStringLiteral(", ") + when + QStringLiteral(": ") + data::messages::semAssinantes();
    case PanelTrend::Gap::None:
        break;
    }
    const pgmq::Indicator& indicator = pgmq::indicator(m_indicator);
    return panel::messages::tendenciaValor(
        name, when, PanelData::targetPlaceText(*m_trend.row(area, period), m_indicator),
        pgmq::targetText(indicator));
}

QString TrendTableModel::periodHeader(int period) const
{
    const PanelTrend::Period& p = m_trend.periods()[period];
    // Monthly periods are named by their month; any other by the day it starts.
    return LocaleDates::format(
        p.inicio, wholeMonth(p) ? QStringLiteral("MM/yyyy") : QStringLiteral("dd/MM/yy"), m_locale);
}

QVariant TrendTableModel::data(const QModelIndex& index, int role) const
{
    // Rejects indices outside the current shape, so every lookup below stays within the trend's
    // areas and periods.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int area = index.row();
    const int column = index.column();
    if (column == areaColumn)
        return role == Qt::DisplayRole ? QVariant(m_trend.areas()[area]) : QVariant();
    if (column == aboveColumn()) {
        if (role == Qt::DisplayRole)
            return panel::messages::tendenciaAcimaDe(m_trend.aboveCount(area, m_indicator),
                                                     static_cast<int>(m_trend.periods().size()));
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    // Column 1 is period 0.
    const int period = column - 1;
    const PanelRow* row = m_trend.row(area, period);
    // Only a row with figures is coloured and right-aligned. A missing row, or one without
    // figures, keeps the default colours and is centred like the dash.
    const bool valued = row && row->figures;
    // Anything not above the target, including a value equal to it, gets the below colours.
    const bool above = valued && row->figures->above(m_indicator);
    switch (role) {
    case Qt::DisplayRole:
        return cellText(area, period);
    case Qt::ToolTipRole:
        return cellTip(area, period);
    case Qt::ForegroundRole:
        return valued ? QVariant(above ? aboveColor() : belowColor()) : QVariant();
    case Qt::BackgroundRole:
        return valued ? QVariant(above ? aboveTint() : belowTint()) : QVariant();
    case Qt::TextAlignmentRole:
        return int(valued ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
    default:
        return {};
    }
}

QVariant TrendTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the columns fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == areaColumn)
        return role == Qt::DisplayRole ? QVariant(panel::messages::apsTitulo()) : QVariant();
    if (section == aboveColumn())
        return role == Qt::DisplayRole ? QVariant(panel::messages::tendenciaAcimaTitulo(
                                             pgmq::targetText(pgmq::indicator(m_indicator))))
                                       : QVariant();
    // Period sections are offset by one, as in data.
    const PanelTrend::Period& p = m_trend.periods()[section - 1];
    if (role == Qt::DisplayRole)
        return periodHeader(section - 1);
    if (role == Qt::ToolTipRole)
        return dateText(p.inicio, m_locale) + QStringLiteral(" a ") + dateText(p.termino, m_locale);
    return {};
}

QChart* trendLines(pgmq::IndicatorId id, const PanelTrend& trend, const QList<int>& areas,
                   const QLocale& locale)
{
    const pgmq::Indicator& indicator = pgmq::indicator(id);
    auto* chart = new QChart;
    // Axis numbers use the locale's decimal mark but no group separator.
    QLocale numbers = locale;
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    chart->setLocale(numbers);
    chart->setLocalizeNumbers(true);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // With no area chosen, the chart still shows its axes and the target line, and the title asks
    // for a choice.
    chart->setTitle(areas.isEmpty() ? panel::messages::tendenciaEscolha()
                                    : panel::messages::porPeriodo(indicator.name.toString(),
                                                                  pgmq::unitSign(indicator.unit)));
    // One category per period, in the trend's order. Category i sits at x = i, so points are
    // appended with the period index as x.
    auto* x = new QBarCategoryAxis;
    for (const PanelTrend::Period& period : trend.periods()) {
        x->append(LocaleDates::format(
            period.inicio, wholeMonth(period) ? QStringLiteral("MM/yyyy") : QStringLiteral("dd/MM/yy"),
            locale));
    }
    x->setLabelsAngle(-90);
    auto* y = new QValueAxis;
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // The y range starts from the target and from zero, so both stay visible whatever the values
    // are; values can only widen it.
    double high = indicator.target;
    double low = 0;

    // The target across every period.
    auto* goal = new QLineSeries;
    goal->setName(panel::messages::meta(pgmq::targetText(indicator)));
    QPen goalPen(aboveColor());
    goalPen.setWidthF(1.5);
    goalPen.setStyle(Qt::DashLine);
    goal->setPen(goalPen);
    // Running from -0.5 to n - 0.5, the line spans the full width of n categories. With no
    // periods, the max with 1 still gives a line from -0.5 to 0.5.
    goal->append(-0.5, indicator.target);
    goal->append(static_cast<double>(std::max<qsizetype>(trend.periods().size(), 1)) - 0.5, indicator.target);
    chart->addSeries(goal);
    goal->attachAxis(x);
    goal->attachAxis(y);

    // Counts areas in the order given, so colours follow the position in the list, not the area's
    // row. The ninth area reuses the first colour.
    int shade = 0;
    for (const int area : areas) {
        // Each run of periods with values is a line of its own, all in the area's colour;
        // the legend names the area once.
        const QColor colour = lineColours[static_cast<size_t>(shade++) % lineColours.size()];
        QLineSeries* line = nullptr;
        bool named = false;
        for (int p = 0; p < trend.periods().size(); ++p) {
            const PanelRow* row = trend.row(area, p);
            // A period without figures ends the current run, and the next valued period starts a
            // new series.
            if (!row || !row->figures) {
                line = nullptr;
                continue;
            }
            if (!line) {
                line = new QLineSeries;
                line->setName(trend.areas().value(area));
                QPen pen(colour);
                pen.setWidthF(2);
                line->setPen(pen);
                line->setPointsVisible(true);
                chart->addSeries(line);
                line->attachAxis(x);
                line->attachAxis(y);
                // Every run's series carries the area's name, so only the first run's legend
                // marker stays visible and later runs hide theirs.
                for (QLegendMarker* marker : chart->legend()->markers(line))
                    marker->setVisible(!named);
                named = true;
            }
            const double v = row->figures->value(id);
            line->append(p, v);
            high = std::max(high, v);
            low = std::min(low, v);
        }
    }
    // Both ends are stretched by a tenth before rounding. With low 0 and high 5 the range becomes
    // 0 to 5.5, and applyNiceNumbers then widens it to round ticks. A negative low moves further
    // down.
    y->setRange(low * 1.1, high * 1.1);
    y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%.2f"));
    return chart;
}
