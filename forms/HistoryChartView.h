#pragma once

#include "report/PanelCharts.h"

#include <QChartView>
#include <QLocale>

// One indicator of every period of an area, as a line against its target. The line keeps
// every period in memory and draws at most two points per pixel column, worked out again
// when the view changes width; hovering a point shows its period and value.
class HistoryChartView : public QChartView
{
    Q_OBJECT

public:
    HistoryChartView(panelCharts::Indicator indicator, QLocale locale, QWidget* parent = nullptr);

    void setRows(const QVector<PanelRow>& rows);
    // What the tooltip says for the point nearest to x (milliseconds since the epoch).
    QString pointText(qreal x) const;
    // The points the line draws now.
    int shownPoints() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int plotColumns() const;
    void pointHovered(const QPointF& point, bool state);

    panelCharts::Indicator m_indicator;
    QLocale m_locale;
    QVector<PanelRow> m_rows;
    int m_columns = 0;
};
