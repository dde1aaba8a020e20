#pragma once

#include <QString>

// What the batch report command says on its error output, besides the messages it shares
// with the main window (config/Messages.h, data/Messages.h).
namespace relatorio::messages {

// An argument as the messages quote it: its first 60 characters and "…" when longer, so
// that a runaway argument (a whole file pasted by a script) does not flood the log.
inline QString citado(const QString& arg)
{
    constexpr qsizetype shown = 60;
    if (arg.size() <= shown)
        return arg;
    // Never half of a character beyond the Basic Multilingual Plane.
    const qsizetype cut = arg.at(shown - 1).isHighSurrogate() ? shown - 1 : shown;
    return arg.left(cut) + QChar(0x2026);
}

inline QString argumentoDesconhecido(const QString& arg)
{
    return QStringLiteral("Argumento desconhecido: \"%1\"").arg(citado(arg));
}
inline QString faltaValor(const QString& option)
{
    return QStringLiteral("Falta o valor da opção %1").arg(option);
}
inline QString repetida(const QString& option)
{
    return QStringLiteral("A opção %1 foi informada mais de uma vez").arg(option);
}
inline QString faltaData(const QString& option)
{
    return QStringLiteral("Informe a opção %1 DD/MM/AAAA").arg(option);
}
inline QString dataInvalida(const QString& option, const QString& text)
{
    return QStringLiteral("Data inválida em %1: \"%2\" (use DD/MM/AAAA, com um dia que exista)")
        .arg(option, citado(text));
}
inline QString saidaDupla()
{
    return QStringLiteral("Use só uma saída: --pdf, --texto, --painel, --csv, --conferencia ou --alteracoes");
}
inline QString faltaSaida()
{
    return QStringLiteral(
        "Informe a saída: --pdf ARQUIVO, --texto, --painel ARQUIVO, --csv ARQUIVO, --conferencia ou "
        "--alteracoes ARQUIVO");
}
inline QString semAlteracoes()
{
    return QStringLiteral("Não há alterações registradas para o que foi pedido");
}
inline QString intervaloSemHistorico()
{
    return QStringLiteral("--desde e --ate limitam o histórico de uma APS: use-os com --aps e com --painel "
                          "ou --csv");
}
inline QString intervaloInvertido()
{
    return QStringLiteral("A data de --ate é anterior à de --desde");
}
inline QString iniInexistente(const QString& path)
{
    return QStringLiteral("Arquivo de configuração não encontrado: \"%1\"").arg(citado(path));
}

// The pages (--pdf, --painel) are drawn by a program of their own beside the command; a
// package installed in part lacks it.
inline QString semPaginas(const QString& program)
{
    return QStringLiteral("Não foi possível desenhar as páginas: o programa \"%1\", que as desenha, não foi "
                          "encontrado ou não pode ser executado. Reinstale o Tramelia.")
        .arg(program);
}

inline QString useHelp()
{
    return QStringLiteral("Use --help para ver como usar o comando.");
}
inline QString progresso(int place, int count, const QString& aps)
{
    return QStringLiteral("Relatório %1 de %2: %3").arg(place).arg(count).arg(aps);
}

} // namespace relatorio::messages
