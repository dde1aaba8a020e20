#pragma once

#include <QString>

// What the configuration says to the user. The connection's message is shared by the main
// window and the batch report command so that the two always say the same.
namespace config::messages {

inline QString conexaoFalhou()
{
    return QStringLiteral("A conexão com o servidor do PGMQ não foi realizada.");
}
// No access password in the settings file: the program cannot be opened.
inline QString senhaNaoConfigurada()
{
    return QStringLiteral("A senha de acesso não está configurada.");
}

// Which settings file the program reads, for the commands' help.
inline QString configuracaoLida(const QString& path)
{
    return QStringLiteral("Configuração: %1").arg(path);
}
inline QString configuracaoAusente(const QString& path)
{
    return QStringLiteral("Configuração: %1 (não existe: as configurações ficam em branco)").arg(path);
}
inline QString configuracaoIlegivel(const QString& path)
{
    return QStringLiteral("Configuração: %1 (sem permissão de leitura: peça ao administrador)").arg(path);
}

} // namespace config::messages
