#include "report/PgmqFigures.h"

#include "core/AppError.h"
#include "db/FieldSource.h"

#include <initializer_list>

namespace {

// The messages of the run-time library's floating-point errors, as the user has always
// seen them for a period whose subscriber count is 0.
const char* const divisionByZeroText = "Floating point division by zero";
const char* const invalidOperationText = "Invalid floating point operation";

// Reads the parts of one indicator in order.
IndicatorParts readParts(const db::FieldSource& row, std::initializer_list<const char*> names)
{
    IndicatorParts parts;
    for (const char* name : names) {
        parts.counts << row.asInteger(QLatin1String(name));
        parts.total += parts.counts.last();
    }
    for (const qint64 count : std::as_const(parts.counts))
        parts.shares << (parts.total > 0
                             ? static_cast<double>(count) / static_cast<double>(parts.total) * 100.0
                             : 0.0);
    return parts;
}

} // namespace

PgmqFigures readPgmqFigures(const db::FieldSource& row)
{
    PgmqFigures f;
    f.assinantes = row.asInteger(QStringLiteral("nr_assinantes"));
    f.reclamacoes = row.asInteger(QStringLiteral("nr_01"));
    // The ratio is taken at once and unguarded: a subscriber count of 0 ends the command
    // with the arithmetic error, before any other column is read.
    if (f.assinantes == 0)
        throw AppError(QString::fromLatin1(f.reclamacoes == 0 ? invalidOperationText : divisionByZeroText));
    f.irs = static_cast<double>(f.reclamacoes) / static_cast<double>(f.assinantes) * 100.0;

    f.iis = readParts(row, {"nr_02_a", "nr_02_b"});
    f.icco = readParts(row, {"nr_03_a", "nr_03_b", "nr_03_c"});
    f.icr = readParts(row, {"nr_04_a", "nr_04_b", "nr_04_c"});
    f.iap = readParts(row, {"nr_05_a", "nr_05_b"});
    f.errosCobranca = row.asInteger(QStringLiteral("nr_08_a"));
    f.iredc = static_cast<double>(f.errosCobranca) / static_cast<double>(f.assinantes) * 1000.0;
    f.iits = readParts(row, {"nr_09_a", "nr_09_b", "nr_09_c"});
    f.isra = readParts(row, {"nr_10_a", "nr_10_b", "nr_10_c"});
    f.inicio = row.asDate(QStringLiteral("dt_inicio"));
    f.termino = row.asDate(QStringLiteral("dt_termino"));
    return f;
}
