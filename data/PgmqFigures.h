#pragma once

#include "data/PgmqCatalogue.h"

#include <QDate>
#include <QLatin1StringView>
#include <QtGlobal>
#include <array>

namespace db {
class FieldSource;
}

// The counts of one indicator made of parts (two or three), each part's share of their
// whole-number total (in percent; all 0 when the total is 0 or less) and the total. Held in
// place, without a heap block, since a long history keeps one per period and indicator.
struct IndicatorParts
{
    std::array<qint64, 3> counts{};
    std::array<double, 3> shares{};
    int size = 0;
    qint64 total = 0;
};

// The count columns that the figures are made of, in the order they are read: the
// subscribers and complaints first, then the parts of each indicator (pgmq::figureColumns).
inline constexpr int pgmqFigureColumnCount = pgmq::figureColumnCount;
const std::array<QLatin1StringView, pgmqFigureColumnCount>& pgmqFigureColumns();

// Every figure of one PGMQ row that the summary prints. The summary text, the panel, its
// CSV and the history all take their numbers from here, so that they never disagree.
struct PgmqFigures
{
    qint64 assinantes = 0;
    qint64 reclamacoes = 0;
    double irs = 0;
    IndicatorParts iis;
    IndicatorParts icco;
    IndicatorParts icr;
    IndicatorParts iap;
    qint64 errosCobranca = 0;
    double iredc = 0;
    IndicatorParts iits;
    IndicatorParts isra;
    QDate inicio;
    QDate termino;

    // The value of a ratio indicator (IRS, IREDC), the parts of the others.
    [[nodiscard]] double value(pgmq::IndicatorId id) const;
    [[nodiscard]] const IndicatorParts& parts(pgmq::IndicatorId id) const;
    // Above the catalogue's target; exactly the target is not above.
    [[nodiscard]] bool above(pgmq::IndicatorId id) const { return pgmq::indicator(id).above(value(id)); }
    [[nodiscard]] bool irsAbove() const { return above(pgmq::IndicatorId::Irs); }
    [[nodiscard]] bool iredcAbove() const { return above(pgmq::IndicatorId::Iredc); }
};

// Reads the counts and dates of the current row. Fails with the row's field-not-found
// error for the first column it lacks, and with the arithmetic error of the subscriber
// ratio when the subscriber count is 0 (before any other column is read).
PgmqFigures readPgmqFigures(const db::FieldSource& row);

// The figures of counts already read, in pgmqFigureColumns() order (NULL given as 0);
// fails as readPgmqFigures does when the subscriber count is 0.
PgmqFigures pgmqFigures(const std::array<qint64, pgmqFigureColumnCount>& counts, const QDate& inicio,
                        const QDate& termino);
