#pragma once

#include <QPointF>
#include <QVector>

// Thins a line of points sorted by x for a chart `columns` pixels wide: the x range is cut
// into that many columns and each keeps its lowest and highest point, in x order, so the
// drawn line looks the same as with every point. The first and the last point are always
// kept. A line that already has no more than two points per column comes back unchanged.
QVector<QPointF> decimateMinMax(const QVector<QPointF>& points, int columns);
