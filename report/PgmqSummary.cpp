#include "report/PgmqSummary.h"

#include "core/AppError.h"
#include "core/LocaleDates.h"
#include "db/FieldSource.h"

#include <QDate>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The messages of the run-time library's floating-point errors, as the user has always
// seen them for a period whose subscriber count is 0.
const char* const divisionByZeroText = "Floating point division by zero";
const char* const invalidOperationText = "Invalid floating point operation";

class LineFormatter
{
public:
    explicit LineFormatter(const QLocale& locale) : m_locale(locale) {}

    QString whole(qint64 value) const { return QString::number(value); }
    QString percent(double value) const { return formatTwoDecimals(value, m_locale) + QLatin1Char('%'); }
    QString perThousand(double value) const
    {
        return formatTwoDecimals(value, m_locale) + QStringLiteral("/mil");
    }
    // "<label><count> (<share>%)"
    QString share(const QString& label, qint64 count, double shareValue) const
    {
        return label + whole(count) + QStringLiteral(" (") + percent(shareValue) + QLatin1Char(')');
    }

private:
    const QLocale& m_locale;
};

// Reads the parts of one indicator in order and works out each part's share of their
// whole-number total; a total of 0 or less gives every part a share of 0.
template <std::size_t N> struct Parts
{
    std::array<qint64, N> counts{};
    std::array<double, N> shares{};
    qint64 total = 0;

    Parts(const db::FieldSource& row, const std::array<const char*, N>& names)
    {
        for (std::size_t i = 0; i < N; ++i) {
            counts[i] = row.asInteger(QLatin1String(names[i]));
            total += counts[i];
        }
        if (total > 0) {
            for (std::size_t i = 0; i < N; ++i)
                shares[i] = static_cast<double>(counts[i]) / static_cast<double>(total) * 100.0;
        }
    }
};

} // namespace

QString formatTwoDecimals(double value, const QLocale& locale)
{
    if (!std::isfinite(value))
        return locale.toString(value);

    // 18 significant digits: "d.ddddddddddddddddde±x".
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.17e", std::fabs(value));
    std::string digits(1, buffer[0]);
    digits.append(buffer + 2, 17);
    const int exponent = std::atoi(std::strchr(buffer, 'e') + 1);

    // Place the digits so that the first integerDigits of them are the integer part.
    int integerDigits = exponent + 1;
    if (integerDigits < 1) {
        digits.insert(0, static_cast<std::size_t>(1 - integerDigits), '0');
        integerDigits = 1;
    }
    const std::size_t kept = static_cast<std::size_t>(integerDigits) + 2;
    if (digits.size() < kept + 1)
        digits.append(kept + 1 - digits.size(), '0');

    // The digit after the second decimal decides: 5 or more (an exact half included)
    // rounds away from zero.
    const bool roundUp = digits[kept] >= '5';
    digits.resize(kept);
    if (roundUp) {
        std::size_t i = kept;
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0) {
            digits.insert(0, 1, '1');
            ++integerDigits;
        } else {
            ++digits[i - 1];
        }
    }

    const std::size_t firstSignificant =
        std::min(digits.find_first_not_of('0'), static_cast<std::size_t>(integerDigits - 1));
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    QString text;
    if (value < 0 && !zero)
        text += QLatin1Char('-');
    text += QLatin1String(digits.data() + firstSignificant,
                          static_cast<qsizetype>(static_cast<std::size_t>(integerDigits) - firstSignificant));
    text += locale.decimalPoint();
    text += QLatin1String(digits.data() + integerDigits, 2);
    return text;
}

QString pgmqSummaryText(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

PgmqSummary composePgmqSummary(const db::FieldSource& row, const QLocale& locale)
{
    const LineFormatter f(locale);

    const qint64 assinantes = row.asInteger(QStringLiteral("nr_assinantes"));
    const qint64 reclamacoes = row.asInteger(QStringLiteral("nr_01"));
    // The ratio is taken at once and unguarded: a subscriber count of 0 ends the command
    // with the arithmetic error, before any other column is read.
    if (assinantes == 0)
        throw AppError(QString::fromLatin1(reclamacoes == 0 ? invalidOperationText : divisionByZeroText));
    const double irs = static_cast<double>(reclamacoes) / static_cast<double>(assinantes) * 100.0;

    const Parts<2> iis(row, {"nr_02_a", "nr_02_b"});
    const Parts<3> icco(row, {"nr_03_a", "nr_03_b", "nr_03_c"});
    const Parts<3> icr(row, {"nr_04_a", "nr_04_b", "nr_04_c"});
    const Parts<2> iap(row, {"nr_05_a", "nr_05_b"});
    const qint64 errosCobranca = row.asInteger(QStringLiteral("nr_08_a"));
    const double iredc = static_cast<double>(errosCobranca) / static_cast<double>(assinantes) * 1000.0;
    const Parts<3> iits(row, {"nr_09_a", "nr_09_b", "nr_09_c"});
    const Parts<3> isra(row, {"nr_10_a", "nr_10_b", "nr_10_c"});
    const QDate inicio = row.asDateTime(QStringLiteral("dt_inicio")).date();
    const QDate termino = row.asDateTime(QStringLiteral("dt_termino")).date();

    const QString irsTarget = irs > 2.0 ? QStringLiteral(" - Acima do esperado (2%)")
                                        : QStringLiteral(" - Abaixo do esperado (2%)");
    const QString iredcTarget = iredc > 2.0 ? QStringLiteral(" - Acima do esperado (2/mil)")
                                            : QStringLiteral(" - Abaixo do esperado (2/mil)");
    const QString noPrazo24h = QStringLiteral("  - Atendidas no Prazo de 24h: ");
    const QString entre24e48h = QStringLiteral("  - Atendidas entre 24h e 48h: ");
    const QString acima48h = QStringLiteral("  - Atendidas acima de 48h: ");
    const QString reclamacoesRecebidas = QStringLiteral("  - Reclamações Recebidas: ");
    const QString indice = QStringLiteral("  - Índice: ");

    PgmqSummary summary;
    QStringList& l = summary.lines;
    l << QStringLiteral("1 - Índice de Reclamação do Serviço - IRS: ") << QString()
      << reclamacoesRecebidas + f.whole(reclamacoes)
      << QStringLiteral("  - Número de Assinantes: ") + f.whole(assinantes) << QString()
      << indice + f.percent(irs) + irsTarget << QString();

    l << QStringLiteral("2 - Índice de Instalação de Serviço - IIS: ") << QString()
      << f.share(QStringLiteral("  - Instalações Realizadas no Prazo: "), iis.counts[0], iis.shares[0])
      << f.share(QStringLiteral("  - Instalações Realizadas Fora do Prazo: "), iis.counts[1], iis.shares[1])
      << QStringLiteral("  - Total de Instalações Realizadas: ") + f.whole(iis.total) << QString();

    l << QStringLiteral("3 - Índice de cessação de cobrança - ICCo: ") << QString()
      << f.share(noPrazo24h, icco.counts[0], icco.shares[0])
      << f.share(entre24e48h, icco.counts[1], icco.shares[1])
      << f.share(acima48h, icco.counts[2], icco.shares[2]) << QString();

    l << QStringLiteral("4 - Índice de correspondências recebidas - ICR: ") << QString()
      << f.share(QStringLiteral("  - Atendidas no Prazo de 7 dias: "), icr.counts[0], icr.shares[0])
      << f.share(QStringLiteral("  - Atendidas entre 7 e 10 dias: "), icr.counts[1], icr.shares[1])
      << f.share(QStringLiteral("  - Atendidas acima de 10 dias: "), icr.counts[2], icr.shares[2])
      << QString();

    l << QStringLiteral("5 - Índice de Atendimento Pessoal - IAP: ") << QString()
      << f.share(QStringLiteral("  - Atendidos em até 20 minutos: "), iap.counts[0], iap.shares[0])
      << f.share(QStringLiteral("  - Atendidos em mais de 20 minutos: "), iap.counts[1], iap.shares[1])
      << QString();

    // ICC and ILA have no columns: headings only.
    l << QStringLiteral("6 - Índice de Chamadas Completadas - ICC: ") << QString() << QString();
    l << QStringLiteral("7 - Índice de Ligações Atendidas - ILA: ") << QString() << QString() << QString();

    l << QStringLiteral("8 - Índice de Reclamação por Erro em Documento de Cobrança - IREDC: ") << QString()
      << reclamacoesRecebidas + f.whole(errosCobranca)
      << QStringLiteral("  - Número de Cobranças Emitidas: ") + f.whole(assinantes) << QString()
      << indice + f.perThousand(iredc) + iredcTarget << QString();

    l << QStringLiteral("9 - Índice de Interrupções Solucionadas - IITS: ") << QString()
      << f.share(noPrazo24h, iits.counts[0], iits.shares[0])
      << f.share(entre24e48h, iits.counts[1], iits.shares[1])
      << f.share(acima48h, iits.counts[2], iits.shares[2]) << QString();

    l << QStringLiteral("10 - Índice de Solicitações de Reparos Atendidas - ISRA: ") << QString()
      << f.share(noPrazo24h, isra.counts[0], isra.shares[0])
      << f.share(entre24e48h, isra.counts[1], isra.shares[1])
      << f.share(acima48h, isra.counts[2], isra.shares[2]) << QString();

    // An empty date prints as an empty text.
    const QString datePattern = QStringLiteral("dd/MM/yyyy");
    summary.periodo = QStringLiteral("Período: ") + LocaleDates::format(inicio, datePattern, locale) +
                      QStringLiteral(" a ") + LocaleDates::format(termino, datePattern, locale);
    return summary;
}
