#pragma once

#include <QString>
#include <QTime>

// What the windows say to the user on their own; the messages of the layers below come
// from their Messages.h.
namespace forms::messages {

// Asked when a window closes over a row that the server refused to store; Não keeps the
// window open and what was typed.
inline QString sairSemGravar()
{
    return QStringLiteral("As alterações do registro atual não foram gravadas. Deseja sair mesmo assim?");
}

// Shown in the edit dialog when a count field refuses a keystroke or a paste; the field
// keeps what it held, and this says why.
inline QString numeroRecusado(const QString& field, qlonglong minimum, qlonglong maximum)
{
    return QStringLiteral("%1: só números inteiros de %2 a %3.")
        .arg(field, QString::number(minimum), QString::number(maximum));
}

// A change that could not be stored, named value by value so that the user can note it:
// `area` is the row's area, `values` the fields typed and their values.
inline QString registroExcluido(const QString& area, const QString& values)
{
    return QStringLiteral(
               "O registro de %1 foi excluído por outro usuário; as alterações não foram gravadas: "
               "%2.")
        .arg(area, values);
}
inline QString alteracoesDescartadas(const QString& area, const QString& values)
{
    return QStringLiteral("As alterações de %1 que não puderam ser gravadas foram descartadas: %2.")
        .arg(area, values);
}
// A field emptied by the user, in the lists above.
inline QString valorVazio()
{
    return QStringLiteral("(vazio)");
}
// Asked before a change is stored into a row that another copy closed since it was read;
// Não is preferred.
inline QString periodoEncerradoPorOutro()
{
    return QStringLiteral("O período foi encerrado por outro usuário. Gravar a alteração mesmo assim?");
}

// The main window's status bar.
inline QString conectando()
{
    return QStringLiteral("Conectando ao servidor do PGMQ...");
}
inline QString conexaoRealizada()
{
    return QStringLiteral("Conexão realizada.");
}
inline QString conectado()
{
    return QStringLiteral("Conectado ao sistema de Relatórios PGMQ.");
}
// While the server cannot be reached: since when, and what the watch does about it. The
// time is the local one, as the clock on the user's desk shows it.
inline QString horaMinuto(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm"));
}
inline QString semConexaoReconectando(const QTime& since)
{
    return QStringLiteral("Sem conexão com o servidor desde %1 — reconectando...").arg(horaMinuto(since));
}
inline QString semConexaoNovaTentativa(const QTime& since, int seconds)
{
    return QStringLiteral("Sem conexão com o servidor desde %1 — nova tentativa em %2 s")
        .arg(horaMinuto(since))
        .arg(seconds);
}
inline QString reconectadoAs(const QTime& time)
{
    return QStringLiteral("Reconectado às %1.").arg(horaMinuto(time));
}
inline QString servidor(const QString& server)
{
    return server.isEmpty() ? QStringLiteral("Servidor: nenhum") : QStringLiteral("Servidor: %1").arg(server);
}
inline QString dataInvalida(const QString& typed)
{
    return QStringLiteral("Data inválida: %1").arg(typed);
}

// The panel's caption: its name and the period it shows, which stays when the main window
// selects another.
inline QString painelTitulo(const QString& name, const QString& period)
{
    return period.isEmpty() ? name : QStringLiteral("%1 - %2").arg(name, period);
}

// What the panel's Histórico tab shows in place of the charts.
inline QString lendoHistorico(const QString& area)
{
    return QStringLiteral("Lendo o histórico de %1...").arg(area);
}
inline QString historicoNaoLido(const QString& area)
{
    return QStringLiteral("Não foi possível ler o histórico de %1. Mostre esta aba de novo para tentar "
                          "outra vez.")
        .arg(area);
}

// The panel window's tabs, labels, buttons and file dialogs.
inline QString painelAbaPeriodo()
{
    return QStringLiteral("Período");
}
inline QString painelAbaHistorico()
{
    return QStringLiteral("Histórico");
}
inline QString painelAps()
{
    return QStringLiteral("A.P.S.:");
}
inline QString painelFechar()
{
    return QStringLiteral("Fechar");
}
inline QString painelSalvarPdf()
{
    return QStringLiteral("Salvar como PDF...");
}
inline QString painelExportarCsv()
{
    return QStringLiteral("Exportar CSV...");
}
inline QString filtroPdf()
{
    return QStringLiteral("Arquivos PDF (*.pdf)");
}
inline QString filtroCsv()
{
    return QStringLiteral("Arquivos CSV (*.csv)");
}
// The start of the name a saved panel is offered under: "Painel PGMQ 2024-03.csv".
inline QString painelArquivo()
{
    return QStringLiteral("Painel PGMQ");
}

// The change history's window and its entries.
inline QString historicoAlteracoes()
{
    return QStringLiteral("Histórico de alterações...");
}
inline QString historicoPeriodo()
{
    return QStringLiteral("Histórico do período...");
}
inline QString historicoTitulo(const QString& what)
{
    return QStringLiteral("Histórico de alterações - %1").arg(what);
}
inline QString historicoContagem(qsizetype count)
{
    if (count == 0)
        return QStringLiteral("Nenhuma alteração registrada.");
    return count == 1 ? QStringLiteral("1 alteração.") : QStringLiteral("%1 alterações.").arg(count);
}
inline QString historicoRegistroNovo()
{
    return QStringLiteral("O registro ainda não foi gravado: grave-o para ver o histórico dele.");
}
// In the Campo column, for a row that was created or deleted as a whole.
inline QString registroCriado()
{
    return QStringLiteral("Criado");
}
inline QString registroExcluidoMarca()
{
    return QStringLiteral("Excluído");
}
// Beside a change made when the period was already closed.
inline QString aposEncerramento()
{
    return QStringLiteral("após encerramento");
}
// "Restaurar Assinantes de COLOMBO para 31?": Não is preferred, as Sim replaces what the
// row holds now.
inline QString restaurarPergunta(const QString& field, const QString& area, const QString& value)
{
    return QStringLiteral("Restaurar %1 de %2 para %3?").arg(field, area, value);
}
inline QString restaurarJaTem(const QString& field, const QString& area, const QString& value)
{
    return QStringLiteral("%1 de %2 já tem o valor %3.").arg(field, area, value);
}
// The row is not among those the main window shows: a restore goes through them.
inline QString restaurarForaDaColeta(const QString& area, const QString& period)
{
    return QStringLiteral("O registro de %1 (%2) não está na coleta selecionada ou foi excluído: selecione o "
                          "período dele para restaurar um valor.")
        .arg(area, period);
}
inline QString restaurarCampoDesconhecido(const QString& column)
{
    return QStringLiteral("O campo %1 não pode ser restaurado por esta janela.").arg(column);
}
// Why "Restaurar este valor" is disabled.
inline QString restaurarEscolha()
{
    return QStringLiteral("Escolha na lista a alteração de um campo para restaurar o valor anterior.");
}
inline QString restaurarSoAlteracao()
{
    return QStringLiteral(
        "Só o valor de um campo alterado pode ser restaurado; a criação ou a exclusão de um "
        "registro não.");
}
inline QString restaurarPendente()
{
    return QStringLiteral("O registro tem alterações não gravadas: grave-as ou cancele-as antes de restaurar "
                          "um valor.");
}

// The Histórico tab's own "Exportar CSV...", beside the window's one for the period.
inline QString exportarHistoricoDica()
{
    return QStringLiteral("Grava em CSV todos os períodos da APS escolhida, no formato do CSV do período.");
}
// The name an area's history is offered under: "Histórico PGMQ COLATINA.csv".
inline QString historicoArquivo()
{
    return QStringLiteral("Histórico PGMQ");
}

// The panel's Tendência tab: its selectors, and what it shows in place of the grid.
inline QString painelAbaTendencia()
{
    return QStringLiteral("Tendência");
}
inline QString tendenciaIndicador()
{
    return QStringLiteral("Indicador:");
}
inline QString tendenciaPeriodos()
{
    return QStringLiteral("Períodos:");
}
inline QString tendenciaUltimos(int count)
{
    return QStringLiteral("Últimos %1").arg(count);
}
inline QString lendoTendencia()
{
    return QStringLiteral("Lendo os períodos anteriores...");
}
inline QString tendenciaNaoLida()
{
    return QStringLiteral("Não foi possível ler os períodos anteriores. Mostre esta aba de novo para tentar "
                          "outra vez.");
}
// Under the grid: how many periods were found, when fewer than asked.
inline QString tendenciaMenosPeriodos(int found, int asked)
{
    return QStringLiteral("Há só %1 de %2 períodos até este.").arg(found).arg(asked);
}

// The panel's Conferência tab.
inline QString painelAbaConferencia()
{
    return QStringLiteral("Conferência");
}
inline QString conferenciaFator()
{
    return QStringLiteral("Variação suspeita acima de:");
}
inline QString conferenciaDeNovo()
{
    return QStringLiteral("Conferir de novo");
}
inline QString conferenciaCampo()
{
    return QStringLiteral("Campo");
}
inline QString conferenciaMotivo()
{
    return QStringLiteral("Motivo");
}
inline QString conferenciaDica()
{
    return QStringLiteral("Clique duas vezes numa linha para editar a área na janela principal.");
}
inline QString lendoConferencia()
{
    return QStringLiteral("Lendo o período e o anterior...");
}
inline QString conferenciaNaoLida()
{
    return QStringLiteral("Não foi possível ler o período para a conferência. Use \"Conferir de novo\" para "
                          "tentar outra vez.");
}
inline QString conferenciaLimpa()
{
    return QStringLiteral("Nada a conferir neste período.");
}
inline QString conferenciaItens(int count)
{
    return count == 1 ? QStringLiteral("1 item a conferir antes de publicar.")
                      : QStringLiteral("%1 itens a conferir antes de publicar.").arg(count);
}
// The main window cannot edit a row of a period it does not show.
inline QString conferenciaOutroPeriodo(const QString& area, const QString& period)
{
    return QStringLiteral("Para editar %1, selecione na janela principal o período %2.").arg(area, period);
}

} // namespace forms::messages
