#pragma once

#include <QString>
#include <QStringList>

// What the configuration says to the user. The connection's message is shared by the main
// window and the batch report command so that the two always say the same.
namespace config::messages {

inline QString conexaoFalhou()
{
    return QStringLiteral("A conexão com o servidor do PGMQ não foi realizada.");
}
// The entries of HostName that connecting passed over, each with why: said at start, also
// when a later entry worked, so that a typing error in the list does not go unnoticed.
inline QString servidoresIgnorados(const QStringList& entries)
{
    return (entries.size() == 1 ? QStringLiteral("Servidor ignorado em HostName: %1")
                                : QStringLiteral("Servidores ignorados em HostName: %1"))
        .arg(entries.join(QStringLiteral("; ")));
}
inline QString servidorIgnorado(const QString& entry, const QString& reason)
{
    return QStringLiteral("%1 (%2)").arg(entry, reason);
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
// What is wrong with the settings file, named as the user finds it on disk; the error box
// adds the full stop.
inline QString arquivoIlegivel(const QString& file, const QString& reason)
{
    return QStringLiteral("Não foi possível ler o arquivo de configuração \"%1\": %2").arg(file, reason);
}
inline QString caractereNulo(const QString& file, const QString& key)
{
    return QStringLiteral("O valor de %1 em \"%2\" contém um caractere nulo e não pode ser usado")
        .arg(key, file);
}
inline QString hostNameSemServidor(const QString& file)
{
    return QStringLiteral("HostName em \"%1\" não nomeia nenhum servidor").arg(file);
}

} // namespace config::messages
