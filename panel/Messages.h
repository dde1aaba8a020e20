#pragma once

#include <QString>

// What the indicator panel's grid, charts and printed pages say to the user. The names of
// the indicators, their units and their targets come from the catalogue
// (data/PgmqCatalogue.h); the place of a figure against its target from data/Messages.h.
namespace panel::messages {

// The grid's headings: "IRS (%)", "IRS: meta 2%", "IIS (%)".
inline QString valorTitulo(const QString& indicator, const QString& unit)
{
    return QStringLiteral("%1 (%2)").arg(indicator, unit);
}
inline QString metaTitulo(const QString& indicator, const QString& target)
{
    return QStringLiteral("%1: meta %2").arg(indicator, target);
}
// The first column of the grid: the areas of one period, or the periods of one area.
inline QString apsTitulo()
{
    return QStringLiteral("A.P.S.");
}
inline QString periodoTitulo()
{
    return QStringLiteral("Período");
}
inline QString assinantesTitulo()
{
    return QStringLiteral("Assinantes");
}

// The change of an indicator against an earlier period: "IRS: var. anterior", and the
// headings' tooltips.
inline QString variacaoAnterior(const QString& indicator)
{
    return QStringLiteral("%1: var. anterior").arg(indicator);
}
inline QString variacaoAnoAntes(const QString& indicator)
{
    return QStringLiteral("%1: var. 1 ano").arg(indicator);
}
inline QString variacaoDica()
{
    return QStringLiteral(
        "Variação em relação ao período anterior e ao de um ano antes: ↓ caiu, ↑ subiu, "
        "= igual; verde melhorou, vermelho piorou. O valor anterior está na dica da célula.");
}

// The charts: "IRS por área (%)", "IRS por período (%)", the target line "Meta 2%".
inline QString porArea(const QString& indicator, const QString& unit)
{
    return QStringLiteral("%1 por área (%2)").arg(indicator, unit);
}
inline QString porPeriodo(const QString& indicator, const QString& unit)
{
    return QStringLiteral("%1 por período (%2)").arg(indicator, unit);
}
inline QString meta(const QString& target)
{
    return QStringLiteral("Meta %1").arg(target);
}
// A bar of a chart per area: "<area>: <value><unit>".
inline QString barra(const QString& area, const QString& value, const QString& unit)
{
    return QStringLiteral("%1: %2%3").arg(area, value, unit);
}
// A point of a history chart: "<start> a <end>: <value><unit>".
inline QString pontoHistorico(const QString& inicio, const QString& termino, const QString& value,
                              const QString& unit)
{
    return QStringLiteral("%1 a %2: %3%4").arg(inicio, termino, value, unit);
}

// The panel's name: its window, the main window's button, the printed document.
inline QString painelIndicadores()
{
    return QStringLiteral("Painel de Indicadores");
}
inline QString historicoDe(const QString& area)
{
    return QStringLiteral("Histórico: %1").arg(area);
}
inline QString periodosMostrados(const QString& shown, const QString& total)
{
    return QStringLiteral("Mostrando os %1 períodos mais recentes de %2.").arg(shown, total);
}
inline QString impressaoPainelNaoIniciada()
{
    return QStringLiteral("Não foi possível iniciar a impressão do painel");
}

} // namespace panel::messages

// The Tendência tab.
namespace panel::messages {

inline QString tendenciaSemLinha(const QString& area, const QString& period)
{
    return QStringLiteral("%1 não tem linha no período %2.").arg(area, period);
}
// "CURITIBA, 01/03/2024 a 31/03/2024: Acima da meta de 2%."
inline QString tendenciaValor(const QString& area, const QString& period, const QString& place,
                              const QString& target)
{
    return QStringLiteral("%1, %2: %3 da meta de %4.").arg(area, period, place, target);
}
inline QString tendenciaAcimaTitulo(const QString& target)
{
    return QStringLiteral("Acima de %1").arg(target);
}
// "5 de 12"
inline QString tendenciaAcimaDe(int above, int periods)
{
    return QStringLiteral("%1 de %2").arg(above).arg(periods);
}
inline QString tendenciaEscolha()
{
    return QStringLiteral("Selecione áreas na tabela para ver a linha de cada uma");
}

} // namespace panel::messages
