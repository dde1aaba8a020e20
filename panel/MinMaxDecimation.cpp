/*
 * Keeps the first and last point and, for each pixel column of the x range, its lowest and highest
 * point in their original order.
 */
#include "panel/MinMaxDecimation.h"

#include <algorithm>
#include <cmath>

QVector<QPointF> decimateMinMax(const QVector<QPointF>& points, int columns)
{
    // Zero or negative columns count as one.
    columns = std::max(columns, 1);
    if (points.size() <= 2 * static_cast<qsizetype>(columns))
        return points;

    const qreal left = points.first().x();
    const qreal width = points.last().x() - left;
    const auto columnOf = [&](qreal x) {
        if (width <= 0)
            return 0;
        // The last x gives exactly `columns` and is clamped into the last column: left 0, width
        // 100, 4 columns, x 100 gives 4, kept as 3.
        return std::clamp(static_cast<int>(std::floor((x - left) / width * columns)), 0, columns - 1);
    };

    QVector<QPointF> kept;
    kept.reserve(2 * columns + 2);
    kept << points.first();
    qsizetype i = 1;
    const qsizetype end = points.size() - 1; // the last point is added on its own
    while (i < end) {
        const int column = columnOf(points[i].x());
        qsizetype low = i;
        qsizetype high = i;
        qsizetype j = i;
        for (; j < end && columnOf(points[j].x()) == column; ++j) {
            if (points[j].y() < points[low].y())
                low = j;
            if (points[j].y() > points[high].y())
                high = j;
        }
        kept << points[std::min(low, high)];
        // A column with one point, or a flat one, adds a single point.
        if (low != high)
            kept << points[std::max(low, high)];
        i = j;
    }
    kept << points.last();
    return kept;
}
