#pragma once

#include "panel/PanelCharts.h"

#include <QChartView>
#include <QLocale>

// One indicator of every period of an area, as a line against its target. The line keeps
// every period in memory and draws at most two points per pixel column, worked out again
// when the view changes width; the mouse within a few pixels of a period's point shows
// its period and value.
class HistoryChartView : public QChartView
{
    Q_OBJECT

public:
    HistoryChartView(panelCharts::Indicator indicator, QLocale locale, QWidget* parent = nullptr);

    void setRows(const QVector<PanelRow>& rows);
    // What the tooltip says for the point nearest to x (milliseconds since the epoch).
    [[nodiscard]] QString pointText(qreal x) const;
    // The points the line draws now.
    [[nodiscard]] int shownPoints() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The view's tooltip event: the scene would otherwise hide the text, since none of
    // its items has a tooltip of its own.
    bool viewportEvent(QEvent* event) override;

private:
    [[nodiscard]] int plotColumns() const;
    // The text for the drawn point within a few pixels of `position` (viewport
    // coordinates); empty when there is none.
    [[nodiscard]] QString textAt(const QPoint& position) const;

    panelCharts::Indicator m_indicator;
    QLocale m_locale;
    QVector<PanelRow> m_rows;
    QVector<QPointF> m_points;
    int m_columns = 0;
};
