#pragma once

#include "data/PanelData.h"
#include "data/PgmqFigures.h"

#include <QDate>
#include <QVector>
#include <array>

namespace testdata {

// Twenty areas of one month, as a full period has them, with made-up counts: a panel to
// open without a server.
inline QVector<PanelRow> twentyAreas()
{
    QVector<PanelRow> rows;
    for (int i = 0; i < 20; ++i) {
        PanelRow row;
        row.aps = QStringLiteral("ÁREA %1").arg(i + 1, 2, 10, QLatin1Char('0'));
        row.inicio = QDate(2024, 3, 1);
        row.termino = QDate(2024, 3, 31);
        std::array<qint64, pgmqFigureColumnCount> counts{};
        counts.fill(i + 3);
        counts[0] = 1000;
        for (int c = 0; c < pgmqFigureColumnCount; ++c)
            row.counts.set(c, counts[static_cast<size_t>(c)]);
        row.figures = pgmqFigures(counts, row.inicio, row.termino);
        rows << row;
    }
    return rows;
}

} // namespace testdata
