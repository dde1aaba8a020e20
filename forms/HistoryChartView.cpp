/*
 * Draws one indicator's history through panelCharts, which builds the chart for a given number of
 * pixel columns. setRows keeps the rows and builds a new chart for the current plot width, then
 * connects the line's hover signal to the tooltip. resizeEvent asks panelCharts to rework the
 * existing chart only when the width in whole pixels has changed, so the chart is not rebuilt from
 * scratch.
 */
#include "forms/HistoryChartView.h"

#include <QChart>
#include <QCursor>
#include <QLineSeries>
#include <QToolTip>
#include <algorithm>

HistoryChartView::HistoryChartView(panelCharts::Indicator indicator, QLocale locale, QWidget* parent)
    : QChartView(parent), m_indicator(indicator), m_locale(std::move(locale))
{
    setRenderHint(QPainter::Antialiasing);
    setMinimumHeight(220);
    setRows({});
}

int HistoryChartView::plotColumns() const
{
    const int plot = chart() ? static_cast<int>(chart()->plotArea().width()) : 0;
    // Before the first layout the plot area has no width, so the widget's own width is used
    // instead, and the result is never fewer than 50 columns.
    return std::max(plot > 0 ? plot : width(), 50);
}

void HistoryChartView::setRows(const QVector<PanelRow>& rows)
{
    m_rows = rows;
    m_columns = plotColumns();
    QChart* old = chart();
    QChart* chart = panelCharts::history(m_indicator, m_rows, m_columns);
    if (QLineSeries* line = panelCharts::historyLine(*chart))
        connect(line, &QLineSeries::hovered, this, &HistoryChartView::pointHovered);
    setChart(chart);
    // setChart releases ownership of the chart it replaces, so the old chart is deleted here,
    // after the new one is in place.
    delete old;
}

QString HistoryChartView::pointText(qreal x) const
{
    return panelCharts::pointText(m_indicator, m_rows, x, m_locale);
}

int HistoryChartView::shownPoints() const
{
    QLineSeries* line = chart() ? panelCharts::historyLine(*chart()) : nullptr;
    return line ? static_cast<int>(line->count()) : 0;
}

void HistoryChartView::resizeEvent(QResizeEvent* event)
{
    QChartView::resizeEvent(event);
    const int columns = plotColumns();
    if (chart() && columns != m_columns) {
        m_columns = columns;
        panelCharts::setHistoryColumns(*chart(), m_indicator, m_rows, m_columns);
    }
}

void HistoryChartView::pointHovered(const QPointF& point, bool state)
{
    if (state)
        QToolTip::showText(QCursor::pos(), pointText(point.x()), this);
    else
        QToolTip::hideText();
}
