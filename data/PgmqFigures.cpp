/*
 * Turns one PGMQ row's counts into the figures the summary prints. readPgmqFigures reads the
 * subscriber and complaint counts first and checks the subscribers. It then reads the other figure
 * counts and the period's dates, and hands them to pgmqFigures. pgmqFigures walks the catalogue's
 * indicators: ratioOf fills irs or iredc, and partsOf fills each IndicatorParts. Counts travel in
 * pgmqFigureColumns() order, and each lookup goes through pgmq::figureIndex by column name.
 */
#include "data/PgmqFigures.h"

#include "core/AppError.h"
#include "data/Messages.h"
#include "db/FieldSource.h"

namespace {

// The subscribers and the complaints over them, read before the other counts.
constexpr int assinantesIndex = pgmq::figureIndex(pgmq::NrAssinantes);
// The catalogue's order puts the subscribers first among the figure columns and IRS's count
// second, so these indices are 0 and 1.
constexpr int reclamacoesIndex = pgmq::figureIndex(pgmq::indicator(pgmq::IndicatorId::Irs).counts[0]);
static_assert(assinantesIndex >= 0 && reclamacoesIndex >= 0);
constexpr auto assinantesAt = static_cast<size_t>(assinantesIndex);
constexpr auto reclamacoesAt = static_cast<size_t>(reclamacoesIndex);

// The ratio is taken at once and unguarded: a subscriber count of 0 ends the command with
// the arithmetic error.
void checkSubscribers(qint64 assinantes, qint64 reclamacoes)
{
    if (assinantes == 0)
        throw AppError(reclamacoes == 0 ? data::messages::operacaoInvalida()
                                        : data::messages::divisaoPorZero());
}

// Expects a column that some indicator names; the index is looked up by name on each call.
qint64 countOf(const std::array<qint64, pgmqFigureColumnCount>& counts, QLatin1StringView column)
{
    return counts[static_cast<size_t>(pgmq::figureIndex(column))];
}

// For example, counts 30 and 10 give a total of 40 and shares of 75 and 25. A total of 0 or less
// leaves every share at 0, and slots past size stay 0.
IndicatorParts partsOf(const std::array<qint64, pgmqFigureColumnCount>& counts,
                       const pgmq::Indicator& indicator)
{
    IndicatorParts p;
    p.size = indicator.countCount;
    for (size_t i = 0; i < static_cast<size_t>(p.size); ++i) {
        p.counts[i] = countOf(counts, indicator.counts[i]);
        p.total += p.counts[i];
    }
    for (size_t i = 0; i < static_cast<size_t>(p.size); ++i)
        p.shares[i] =
            p.total > 0 ? static_cast<double>(p.counts[i]) / static_cast<double>(p.total) * 100.0 : 0.0;
    return p;
}

// checkSubscribers has already rejected 0 subscribers, which are the `per` of both ratios. For
// example, 3 complaints over 200 subscribers give 1.5 for IRS (percent) and 15 for IREDC (per
// thousand).
double ratioOf(const std::array<qint64, pgmqFigureColumnCount>& counts, const pgmq::Indicator& indicator)
{
    const double scale = indicator.unit == pgmq::Unit::Percent ? 100.0 : 1000.0;
    return static_cast<double>(countOf(counts, indicator.counts[0])) /
           static_cast<double>(countOf(counts, indicator.per)) * scale;
}

// Any id other than IRS yields iredc. Taking Figures as a template lets the const value() read
// through it and the loop in pgmqFigures write through it.
template <typename Figures> auto& valueIn(Figures& f, pgmq::IndicatorId id)
{
    return id == pgmq::IndicatorId::Irs ? f.irs : f.iredc;
}

// Any id not listed, IRS and IREDC among them, yields isra; pgmqFigures passes only indicators
// made of parts.
template <typename Figures> auto& partsIn(Figures& f, pgmq::IndicatorId id)
{
    switch (id) {
    case pgmq::IndicatorId::Iis:
        return f.iis;
    case pgmq::IndicatorId::Icco:
        return f.icco;
    case pgmq::IndicatorId::Icr:
        return f.icr;
    case pgmq::IndicatorId::Iap:
        return f.iap;
    case pgmq::IndicatorId::Iits:
        return f.iits;
    default:
        return f.isra;
    }
}

} // namespace

const std::array<QLatin1StringView, pgmqFigureColumnCount>& pgmqFigureColumns()
{
    return pgmq::figureColumns;
}

double PgmqFigures::value(pgmq::IndicatorId id) const
{
    return valueIn(*this, id);
}

const IndicatorParts& PgmqFigures::parts(pgmq::IndicatorId id) const
{
    return partsIn(*this, id);
}

PgmqFigures readPgmqFigures(const db::FieldSource& row)
{
    std::array<qint64, pgmqFigureColumnCount> counts{};
    const auto& columns = pgmqFigureColumns();
    counts[assinantesAt] = row.asInteger(columns[assinantesAt]);
    counts[reclamacoesAt] = row.asInteger(columns[reclamacoesAt]);
    // Before any other column is read, as the summary has always failed.
    checkSubscribers(counts[assinantesAt], counts[reclamacoesAt]);
    // Skips the two counts already read, so each column is read once and a missing one fails in
    // this order.
    for (size_t i = 0; i < counts.size(); ++i) {
        if (i != assinantesAt && i != reclamacoesAt)
            counts[i] = row.asInteger(columns[i]);
    }
    const QDate inicio = row.asDate(pgmq::DtInicio);
    const QDate termino = row.asDate(pgmq::DtTermino);
    return pgmqFigures(counts, inicio, termino);
}

PgmqFigures pgmqFigures(const std::array<qint64, pgmqFigureColumnCount>& counts, const QDate& inicio,
                        const QDate& termino)
{
    using pgmq::IndicatorId;
    PgmqFigures f;
    f.assinantes = counts[assinantesAt];
    f.reclamacoes = counts[reclamacoesAt];
    // Checked again here for callers that pass counts they read themselves.
    checkSubscribers(f.assinantes, f.reclamacoes);
    for (const pgmq::Indicator& indicator : pgmq::indicators) {
        if (indicator.isRatio())
            valueIn(f, indicator.id) = ratioOf(counts, indicator);
        else
            partsIn(f, indicator.id) = partsOf(counts, indicator);
    }
    // errosCobranca is the IREDC ratio's own count.
    f.errosCobranca = countOf(counts, pgmq::indicator(IndicatorId::Iredc).counts[0]);
    f.inicio = inicio;
    f.termino = termino;
    return f;
}
