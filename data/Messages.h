#pragma once

#include <QString>

// What the period commands say to the user, and the messages that other layers repeat
// (the main window and the batch report command tell an empty period the same way).
namespace data::messages {

inline QString informeInicio()
{
    return QStringLiteral("Informe a Data de Início");
}
inline QString informeTermino()
{
    return QStringLiteral("Informe a Data de Término");
}
inline QString semRegistros()
{
    return QStringLiteral("Não existem registros para o período selecionado");
}
inline QString jaCriado()
{
    return QStringLiteral("Esse período de coleta já está criado");
}
inline QString perguntaCriar()
{
    return QStringLiteral("Deseja CRIAR um novo período de coleta?");
}
inline QString perguntaEncerrar()
{
    return QStringLiteral("Deseja ENCERRAR este período de coleta?");
}
inline QString criadoApesarDaQueda()
{
    return QStringLiteral("A conexão com o servidor caiu ao confirmar a criação, mas o período de coleta foi "
                          "criado.");
}
inline QString naoCriadoPelaQueda()
{
    return QStringLiteral(
        "A conexão com o servidor caiu ao confirmar a criação e o período de coleta não foi "
        "criado. Tente novamente.");
}
// The same three outcomes when the user cancelled the wait for the server.
inline QString criacaoCanceladaMasCriado()
{
    return QStringLiteral("A criação foi cancelada, mas o servidor já tinha criado o período de coleta.");
}
inline QString criacaoCanceladaNaoCriado()
{
    return QStringLiteral("A criação foi cancelada e o período de coleta não foi criado: nenhum registro foi "
                          "gravado.");
}
inline QString criacaoCanceladaIncerta()
{
    return QStringLiteral(
        "A criação foi cancelada e o servidor não responde: não é possível saber agora se o "
        "período foi criado. Selecione o período quando a conexão voltar.");
}
inline QString criacaoIncerta()
{
    return QStringLiteral(
        "A conexão com o servidor caiu ao confirmar a criação. Selecione o período quando a "
        "conexão voltar para saber se ele foi criado.");
}

// The run-time library's floating-point errors, as the user has always seen them for a
// period whose subscriber count is 0: complaints over no subscribers, and none over none.
inline QString divisaoPorZero()
{
    return QStringLiteral("Floating point division by zero");
}

inline QString operacaoInvalida()
{
    return QStringLiteral("Invalid floating point operation");
}

// The panel's place of a figure against its target.
inline QString acima()
{
    return QStringLiteral("Acima");
}

inline QString abaixo()
{
    return QStringLiteral("Abaixo");
}

// The panel's CSV header: an indicator's value in its unit, its place against the target,
// and the share of one of its parts.
inline QString csvValor(const QString& indicator, const QString& unit)
{
    return QStringLiteral("%1 (%2)").arg(indicator, unit);
}
inline QString porMil()
{
    return QStringLiteral("por mil");
}
inline QString csvMeta(const QString& indicator)
{
    return QStringLiteral("%1 meta").arg(indicator);
}
inline QString csvParte(const QString& indicator, int part)
{
    return QStringLiteral("%1 parte %2 (%)").arg(indicator).arg(part);
}

// In place of the figures of an area whose period has no subscriber count.
inline QString semAssinantes()
{
    return QStringLiteral("Sem assinantes no período (número de assinantes zero ou não informado): os "
                          "índices não podem ser calculados.");
}

// The operator's totals: the last line of the panel's grid, its printed table and its CSV.
inline QString total()
{
    return QStringLiteral("Total");
}
// How many areas with figures are above an indicator's target: "3 de 20 acima".
inline QString acimaDe(int above, int areas)
{
    return QStringLiteral("%1 de %2 acima").arg(above).arg(areas);
}
inline QString totalDica(int areas)
{
    return QStringLiteral(
               "Somas das %1 áreas; os índices são os das somas, não a média dos índices das áreas.")
        .arg(areas);
}
// Areas without subscribers, named in the total's tooltip and under the charts.
inline QString totalSemAssinantes(const QString& areas)
{
    return QStringLiteral("Sem assinantes, sem índices: %1. Suas contagens entram nas somas.").arg(areas);
}
inline QString semAssinantesLista(const QString& areas)
{
    return QStringLiteral("Sem assinantes: %1").arg(areas);
}

// The change of an indicator against an earlier period: why there is none, and what it was.
inline QString semPeriodoAnterior(const QString& area)
{
    return QStringLiteral("Sem período anterior para %1").arg(area);
}
inline QString periodoAnteriorSemArea(const QString& area, const QString& period)
{
    return QStringLiteral("Sem período anterior para %1: o período %2 não tem essa área").arg(area, period);
}
inline QString semPeriodoAnoAntes(const QString& start)
{
    return QStringLiteral("Sem o período de um ano antes (%1)").arg(start);
}
inline QString periodoAnoAntesSemArea(const QString& area, const QString& period)
{
    return QStringLiteral("Sem o período de um ano antes para %1: o período %2 não tem essa área")
        .arg(area, period);
}
inline QString semAssinantesAnterior(const QString& period)
{
    return QStringLiteral("Sem assinantes no período anterior (%1)").arg(period);
}
inline QString semAssinantesAnoAntes(const QString& period)
{
    return QStringLiteral("Sem assinantes no período de um ano antes (%1)").arg(period);
}
inline QString valorAnterior(const QString& period, const QString& value)
{
    return QStringLiteral("Período anterior, %1: %2").arg(period, value);
}
inline QString valorAnoAntes(const QString& period, const QString& value)
{
    return QStringLiteral("Um ano antes, %1: %2").arg(period, value);
}
inline QString melhor()
{
    return QStringLiteral("melhor");
}
inline QString pior()
{
    return QStringLiteral("pior");
}
inline QString igual()
{
    return QStringLiteral("igual");
}

// What the check before publishing says of a field. A finding about the whole period
// names it in place of an area.
inline QString conferenciaPeriodo()
{
    return QStringLiteral("(período)");
}
inline QString conferenciaAreas(int found, int expected)
{
    return (found == 1 ? QStringLiteral("O período tem 1 área; deveria ter %2")
                       : QStringLiteral("O período tem %1 áreas; deveria ter %2").arg(found))
        .arg(expected);
}
inline QString conferenciaSemLinha()
{
    return QStringLiteral("Área sem linha no período");
}
inline QString conferenciaForaDaLista()
{
    return QStringLiteral("Área fora da lista das vinte áreas de serviço");
}
inline QString conferenciaAindaUm()
{
    return QStringLiteral("Ainda 1, o valor com que a linha é criada: não foi preenchido");
}
inline QString conferenciaZero()
{
    return QStringLiteral("Zero: os índices da área não podem ser calculados");
}
inline QString conferenciaVazio()
{
    return QStringLiteral("Não informado (vazio)");
}
inline QString conferenciaNegativo(const QString& value)
{
    return QStringLiteral("Valor negativo (%1)").arg(value);
}
// "IRS acima de 100%: 30 é mais que Assinantes (20)"
inline QString conferenciaAcimaDoTodo(const QString& indicator, const QString& count, const QString& per,
                                      const QString& perValue)
{
    return QStringLiteral("%1 acima de 100%: %2 é mais que %3 (%4)").arg(indicator, count, per, perValue);
}
// "Passou de 0,50 para 2,10 desde 01/02/2024 a 29/02/2024 (mais de 3,00 vezes)"
inline QString conferenciaSalto(const QString& before, const QString& now, const QString& period,
                                const QString& factor)
{
    return QStringLiteral("Passou de %1 para %2 desde %3 (mais de %4 vezes)")
        .arg(before, now, period, factor);
}

// The change history's CSV: its header and the kind of each record.
inline QString alteracoesCabecalho()
{
    return QStringLiteral("Data e hora;Quem;Operação;APS;Início;Término;Campo;Antes;Depois;Situação");
}
inline QString inclusao()
{
    return QStringLiteral("Inclusão");
}
inline QString alteracao()
{
    return QStringLiteral("Alteração");
}
inline QString exclusao()
{
    return QStringLiteral("Exclusão");
}
// A server whose schema lacks the change history (or whose login may not read it), said by
// the main window's status bar, its disabled entries and the batch command alike.
inline QString historicoNaoInstalado()
{
    return QStringLiteral(
        "O histórico de alterações não está instalado neste servidor (tramelia-banco atualizar).");
}

} // namespace data::messages
