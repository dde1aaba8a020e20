#include "data/PgmqFigures.h"

#include "core/AppError.h"
#include "data/Messages.h"
#include "data/PgmqRow.h"
#include "db/FieldSource.h"

namespace {

// Where each count sits in pgmqFigureColumns().
enum : int
{
    Assinantes,
    Reclamacoes,
    Iis,
    Icco = Iis + 2,
    Icr = Icco + 3,
    Iap = Icr + 3,
    ErrosCobranca = Iap + 2,
    Iits,
    Isra = Iits + 3,
    End = Isra + 3
};
static_assert(End == pgmqFigureColumnCount);

// The ratio is taken at once and unguarded: a subscriber count of 0 ends the command with
// the arithmetic error.
void checkSubscribers(qint64 assinantes, qint64 reclamacoes)
{
    if (assinantes == 0)
        throw AppError(reclamacoes == 0 ? data::messages::operacaoInvalida()
                                        : data::messages::divisaoPorZero());
}

IndicatorParts parts(const std::array<qint64, pgmqFigureColumnCount>& counts, int first, int size)
{
    IndicatorParts p;
    p.size = size;
    for (int i = 0; i < size; ++i) {
        p.counts[static_cast<size_t>(i)] = counts[static_cast<size_t>(first) + static_cast<size_t>(i)];
        p.total += p.counts[static_cast<size_t>(i)];
    }
    for (int i = 0; i < size; ++i)
        p.shares[static_cast<size_t>(i)] =
            p.total > 0
                ? static_cast<double>(p.counts[static_cast<size_t>(i)]) / static_cast<double>(p.total) * 100.0
                : 0.0;
    return p;
}

} // namespace

const std::array<QLatin1StringView, pgmqFigureColumnCount>& pgmqFigureColumns()
{
    static constexpr std::array<QLatin1StringView, pgmqFigureColumnCount> columns = {
        pgmq::NrAssinantes, pgmq::Nr01,  pgmq::Nr02A, pgmq::Nr02B, pgmq::Nr03A, pgmq::Nr03B, pgmq::Nr03C,
        pgmq::Nr04A,        pgmq::Nr04B, pgmq::Nr04C, pgmq::Nr05A, pgmq::Nr05B, pgmq::Nr08A, pgmq::Nr09A,
        pgmq::Nr09B,        pgmq::Nr09C, pgmq::Nr10A, pgmq::Nr10B, pgmq::Nr10C};
    return columns;
}

PgmqFigures readPgmqFigures(const db::FieldSource& row)
{
    std::array<qint64, pgmqFigureColumnCount> counts{};
    const auto& columns = pgmqFigureColumns();
    counts[Assinantes] = row.asInteger(columns[Assinantes]);
    counts[Reclamacoes] = row.asInteger(columns[Reclamacoes]);
    // Before any other column is read, as the summary has always failed.
    checkSubscribers(counts[Assinantes], counts[Reclamacoes]);
    for (int i = Iis; i < End; ++i)
        counts[static_cast<size_t>(i)] = row.asInteger(columns[static_cast<size_t>(i)]);
    const QDate inicio = row.asDate(pgmq::DtInicio);
    const QDate termino = row.asDate(pgmq::DtTermino);
    return pgmqFigures(counts, inicio, termino);
}

PgmqFigures pgmqFigures(const std::array<qint64, pgmqFigureColumnCount>& counts, const QDate& inicio,
                        const QDate& termino)
{
    PgmqFigures f;
    f.assinantes = counts[Assinantes];
    f.reclamacoes = counts[Reclamacoes];
    checkSubscribers(f.assinantes, f.reclamacoes);
    f.irs = static_cast<double>(f.reclamacoes) / static_cast<double>(f.assinantes) * 100.0;
    f.iis = parts(counts, Iis, 2);
    f.icco = parts(counts, Icco, 3);
    f.icr = parts(counts, Icr, 3);
    f.iap = parts(counts, Iap, 2);
    f.errosCobranca = counts[ErrosCobranca];
    f.iredc = static_cast<double>(f.errosCobranca) / static_cast<double>(f.assinantes) * 1000.0;
    f.iits = parts(counts, Iits, 3);
    f.isra = parts(counts, Isra, 3);
    f.inicio = inicio;
    f.termino = termino;
    return f;
}
