/*
 * Turns one PGMQ row into the plain-text indicator summary. readPgmqFigures first pulls the
 * counts, shares, ratios and dates out of the row, and composePgmqSummary then only formats them.
 * For each of the ten indicators it appends a numbered heading and its figure lines, separated by
 * blank lines, all formatted through a LineFormatter bound to the caller's locale. IRS and IREDC
 * also get an index line saying whether the figure is above or below its printed target.
 * pgmqSummaryText joins the finished lines into one text for output.
 */
#include "report/PgmqSummary.h"

#include "core/AppError.h"
#include "core/LocaleDates.h"
#include "data/DecimalText.h"
#include "data/PgmqFigures.h"
#include "db/FieldSource.h"
#include "report/Messages.h"

#include <QDate>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Formats the figures of one summary. Counts print as plain integers, and ratios print with two
// decimals through formatTwoDecimals and the stored locale.
class LineFormatter
{
public:
    explicit LineFormatter(const QLocale& locale) : m_locale(locale) {}

    // QString::number ignores the locale, so counts never get group separators: 12345 prints as
    // "12345" whatever the locale.
    [[nodiscard]] QString whole(qint64 value) const { return QString::number(value); }
    [[nodiscard]] QString percent(double value) const
    {
        return formatTwoDecimals(value, m_locale) + QLatin1Char('%');
    }
    [[nodiscard]] QString perThousand(double value) const
    {
        return formatTwoDecimals(value, m_locale) + QStringLiteral("/mil");
    }
    // "<label><count> (<share>%)"
    [[nodiscard]] QString share(const QString& label, const IndicatorParts& parts, qsizetype i) const
    {
        // i must be a valid index into both parts.counts and parts.shares, which run in step.
        // Callers pass 0 for the first band, 1 for the next, and so on.
        return label + whole(parts.counts[i]) + QStringLiteral(" (") + percent(parts.shares[i]) +
               QLatin1Char(')');
    }

private:
    // A reference, not a copy: the formatter must not outlive the locale it was given.
    // composePgmqSummary keeps that locale for its whole call.
    const QLocale& m_locale;
};

} // namespace

// An empty list yields an empty string. Blank entries become bare CR LF pairs, which keeps the
// summary's spacing between sections.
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

    // Any failure reading the row surfaces here, before a single line of the summary is built.
    const PgmqFigures fig = readPgmqFigures(row);

    // fig.above decides between the above-target and below-target message. The indicator's printed
    // target text is placed inside whichever message is chosen.
    const auto targetPlace = [&fig](pgmq::IndicatorId id) {
        const QString target = pgmq::printedTargetText(pgmq::indicator(id));
        return fig.above(id) ? report::messages::acimaDoEsperado(target)
                             : report::messages::abaixoDoEsperado(target);
    };
    const QString irsTarget = targetPlace(pgmq::IndicatorId::Irs);
    const QString iredcTarget = targetPlace(pgmq::IndicatorId::Iredc);
    // Labels shared by several sections: ICCo, IITS and ISRA use the same three time bands, and
    // IRS and IREDC use the same received and index labels.
    const QString noPrazo24h = QStringLiteral("  - Atendidas no Prazo de 24h: ");
    const QString entre24e48h = QStringLiteral("  - Atendidas entre 24h e 48h: ");
    const QString acima48h = QStringLiteral("  - Atendidas acima de 48h: ");
    const QString reclamacoesRecebidas = QStringLiteral("  - Reclamações Recebidas: ");
    const QString indice = QStringLiteral("  - Índice: ");

    PgmqSummary summary;
    QStringList& l = summary.lines;
    l << QStringLiteral("1 - Índice de Reclamação do Serviço - IRS: ") << QString()
      << reclamacoesRecebidas + f.whole(fig.reclamacoes)
      << QStringLiteral("  - Número de Assinantes: ") + f.whole(fig.assinantes) << QString()
      << indice + f.percent(fig.irs) + irsTarget << QString();

    l << QStringLiteral("2 - Índice de Instalação de Serviço - IIS: ") << QString()
      << f.share(QStringLiteral("  - Instalações Realizadas no Prazo: "), fig.iis, 0)
      << f.share(QStringLiteral("  - Instalações Realizadas Fora do Prazo: "), fig.iis, 1)
      << QStringLiteral("  - Total de Instalações Realizadas: ") + f.whole(fig.iis.total) << QString();

    l << QStringLiteral("3 - Índice de cessação de cobrança - ICCo: ") << QString()
      << f.share(noPrazo24h, fig.icco, 0) << f.share(entre24e48h, fig.icco, 1)
      << f.share(acima48h, fig.icco, 2) << QString();

    l << QStringLiteral("4 - Índice de correspondências recebidas - ICR: ") << QString()
      << f.share(QStringLiteral("  - Atendidas no Prazo de 7 dias: "), fig.icr, 0)
      << f.share(QStringLiteral("  - Atendidas entre 7 e 10 dias: "), fig.icr, 1)
      << f.share(QStringLiteral("  - Atendidas acima de 10 dias: "), fig.icr, 2) << QString();

    l << QStringLiteral("5 - Índice de Atendimento Pessoal - IAP: ") << QString()
      << f.share(QStringLiteral("  - Atendidos em até 20 minutos: "), fig.iap, 0)
      << f.share(QStringLiteral("  - Atendidos em mais de 20 minutos: "), fig.iap, 1) << QString();

    // ICC and ILA have no columns: headings only.
    l << QStringLiteral("6 - Índice de Chamadas Completadas - ICC: ") << QString() << QString();
    // ILA takes one blank line more than ICC; with it the body comes to the 56 lines the header
    // states.
    l << QStringLiteral("7 - Índice de Ligações Atendidas - ILA: ") << QString() << QString() << QString();

    // Unlike IRS, the IREDC index is shown per thousand rather than as a percentage.
    l << QStringLiteral("8 - Índice de Reclamação por Erro em Documento de Cobrança - IREDC: ") << QString()
      << reclamacoesRecebidas + f.whole(fig.errosCobranca)
      << QStringLiteral("  - Número de Cobranças Emitidas: ") + f.whole(fig.assinantes) << QString()
      << indice + f.perThousand(fig.iredc) + iredcTarget << QString();

    l << QStringLiteral("9 - Índice de Interrupções Solucionadas - IITS: ") << QString()
      << f.share(noPrazo24h, fig.iits, 0) << f.share(entre24e48h, fig.iits, 1)
      << f.share(acima48h, fig.iits, 2) << QString();

    l << QStringLiteral("10 - Índice de Solicitações de Reparos Atendidas - ISRA: ") << QString()
      << f.share(noPrazo24h, fig.isra, 0) << f.share(entre24e48h, fig.isra, 1)
      << f.share(acima48h, fig.isra, 2) << QString();

    // An empty date prints as an empty text.
    const QString datePattern = QStringLiteral("dd/MM/yyyy");
    // A fixed day/month/year pattern is used, so 1 to 31 March 2031 prints as "Período: 01/03/2031
    // a 31/03/2031".
    summary.periodo = QStringLiteral("Período: ") + LocaleDates::format(fig.inicio, datePattern, locale) +
                      QStringLiteral(" a ") + LocaleDates::format(fig.termino, datePattern, locale);
    summary.inicio = fig.inicio;
    summary.termino = fig.termino;
    return summary;
}
