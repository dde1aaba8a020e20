#pragma once

#include "data/PanelData.h"

#include <QVector>

class QChart;
class QLineSeries;

// The charts of the indicator panel, built from its rows with Qt Charts: the same charts
// on screen and on the printed panel.
namespace panelCharts {

// The indicators compared with a target (IRS, IREDC), as the catalogue names them.
using Indicator = pgmq::IndicatorId;

// One bar per area that has figures, in the rows' order, with a line at the target. The
// value axis has round ticks, written in `locale`. Long names are shortened under the bars
// (areaLabels); the mouse on a bar shows the area's full name and its value (barText).
QChart* perArea(Indicator indicator, const QVector<PanelRow>& rows, const QLocale& locale);
// The labels under the bars: a name of up to `room` characters as it is; a longer one with
// its connecting words (de, da, do, das, dos, e) left out and every word but the last cut to
// its initial ("FRANCISCO BELTRAO" → "F. BELTRAO"). Labels that would then be the same are
// given more letters of their cut words until they differ, else their full names: the axis
// keeps one bar per label, so no two may be alike.
QStringList areaLabels(const QStringList& names, int room = 12);
// "COLOMBO: 1,59%": what the mouse on an area's bar shows.
QString barText(Indicator indicator, const PanelRow& row, const QLocale& locale);

// The indicator of every period of one area against its target line. `columns` is how
// many pixels the plot is wide: the line keeps at most the lowest and highest point of
// each (the first and the last always), so a long history draws as fast as a short one.
QChart* history(Indicator indicator, const QVector<PanelRow>& rows, int columns, const QLocale& locale);
// The same from the indicator's points (x the start of each period in milliseconds since
// the epoch): a view that keeps them works them out once, as that takes a time-zone
// conversion per period.
QChart* history(Indicator indicator, const QVector<QPointF>& points, int columns, const QLocale& locale);
QVector<QPointF> points(Indicator indicator, const QVector<PanelRow>& rows);
// Replaces the points of a history chart's line for a new width.
void setHistoryColumns(QChart& chart, Indicator indicator, const QVector<QPointF>& points, int columns);
// The line of a history chart (its first series).
QLineSeries* historyLine(QChart& chart);

// "<start> a <end>: <value>" for the period of `rows` whose start is nearest to x.
QString pointText(Indicator indicator, const QVector<PanelRow>& rows, qreal x, const QLocale& locale);

} // namespace panelCharts
