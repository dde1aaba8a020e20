/*
 * Holds one area's rows and the indicator's points worked out from them, and rebuilds the chart
 * only when the rows change. A change of width only thins the line again, and only when the plot's
 * pixel columns differ from the last count. Tooltips go from viewportEvent to textAt, which finds
 * the drawn point nearest the mouse; pointText then names the row whose start is nearest that
 * point's x.
 */
#include "panel/HistoryChartView.h"

#include <QChart>
#include <QHelpEvent>
#include <QLineSeries>
#include <QToolTip>
#include <algorithm>
#include <optional>

HistoryChartView::HistoryChartView(panelCharts::Indicator indicator, QLocale locale, QWidget* parent)
    : QChartView(parent), m_indicator(indicator), m_locale(std::move(locale))
{
    setRenderHint(QPainter::Antialiasing);
    setMinimumHeight(220);
    // Builds an empty chart at once, so that chart() is there before any rows arrive.
    setRows({});
}

int HistoryChartView::plotColumns() const
{
    const int plot = chart() ? static_cast<int>(chart()->plotArea().width()) : 0;
    // Before the first layout the plot area can be zero wide; the view's width stands in, and
    // never fewer than 50 columns.
    return std::max(plot > 0 ? plot : width(), 50);
}

void HistoryChartView::setRows(const QVector<PanelRow>& rows)
{
    m_rows = rows;
    m_points = panelCharts::points(m_indicator, m_rows);
    m_columns = plotColumns();
    QChart* old = chart();
    QChart* chart = panelCharts::history(m_indicator, m_points, m_columns, m_locale);
    setChart(chart);
    // The old chart is deleted only after setChart has let go of it.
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
    // Thinning happens again only when the column count really changes, on the same chart and
    // points.
    if (chart() && columns != m_columns) {
        m_columns = columns;
        panelCharts::setHistoryColumns(*chart(), m_indicator, m_points, m_columns);
    }
}

QString HistoryChartView::textAt(const QPoint& position) const
{
    QLineSeries* line = chart() ? panelCharts::historyLine(*chart()) : nullptr;
    if (!line)
        return {};
    // The nearest drawn point, on screen; a thinned line still shows every extreme.
    const QPointF mouse = chart()->mapFromScene(mapToScene(position));
    constexpr qreal reach = 6.0;
    // Squared distances are compared, so a reach of 6 pixels allows 36.
    qreal best = reach * reach;
    std::optional<qreal> nearest;
    const QList<QPointF> points = line->points();
    for (const QPointF& p : points) {
        const QPointF d = chart()->mapToPosition(p, line) - mouse;
        const qreal distance = d.x() * d.x() + d.y() * d.y();
        if (distance <= best) {
            best = distance;
            nearest = p.x();
        }
    }
    return nearest ? pointText(*nearest) : QString();
}

bool HistoryChartView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QChartView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = textAt(help->pos());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, viewport());
    // Taken in both cases, so that the scene cannot hide the text.
    return true;
}
