#pragma once

#include <QString>

// What the batch report command says on its error output, besides the messages it shares
// with the main window (config/Messages.h, data/Messages.h).
namespace relatorio::messages {

inline QString argumentoDesconhecido(const QString& arg)
{
    return QStringLiteral("Argumento desconhecido: \"%1\"").arg(arg);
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
        .arg(option, text);
}
inline QString saidaDupla()
{
    return QStringLiteral("Use só uma saída: --pdf, --texto, --painel ou --csv");
}
inline QString faltaSaida()
{
    return QStringLiteral("Informe a saída: --pdf ARQUIVO, --texto, --painel ARQUIVO ou --csv ARQUIVO");
}
inline QString iniInexistente(const QString& path)
{
    return QStringLiteral("Arquivo de configuração não encontrado: \"%1\"").arg(path);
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
