#pragma once

#include <QString>

// The data layer's own messages. Each reaches the user prefixed with the name of the
// query that raised it: "<name>: <message>".
namespace db::messages {

inline QString closedDataSet()
{
    return QStringLiteral("Não é possível realizar esta operação em um arquivo fechado");
}
inline QString fieldNotFound(const QString& field)
{
    return QStringLiteral("Campo '%1' não encontrado").arg(field);
}
inline QString notEditing()
{
    return QStringLiteral("Arquivo não está em modo de edição ou inserção");
}
inline QString changedByOtherUser()
{
    return QStringLiteral(
        "O registro foi alterado por outro usuário. Atualize as informações e tente novamente.");
}
inline QString connectionLost()
{
    return QStringLiteral("A conexão com o servidor do banco de dados foi perdida");
}

// The host setting: an entry that names no server, in full and in a few words.
inline QString portaInvalidaEm(const QString& entry)
{
    return QStringLiteral("Porta inválida no servidor \"%1\" de HostName").arg(entry);
}
inline QString enderecoInvalidoEm(const QString& entry)
{
    return QStringLiteral("Endereço inválido no servidor \"%1\" de HostName").arg(entry);
}
inline QString portaInvalida()
{
    return QStringLiteral("porta inválida");
}
inline QString enderecoInvalido()
{
    return QStringLiteral("endereço inválido");
}
// Why connecting to an entry failed, in a few words.
inline QString nomeNaoEncontrado()
{
    return QStringLiteral("nome não encontrado");
}
inline QString naoRespondeu()
{
    return QStringLiteral("não respondeu");
}
// A cluster node that answers but may not be used; `why` names the node's own state.
inline QString noNaoPronto(const QString& why)
{
    return QStringLiteral("O nó do cluster não está pronto para uso (%1)").arg(why);
}

inline QString prefixed(const QString& owner, const QString& message)
{
    return QStringLiteral("%1: %2").arg(owner, message);
}

} // namespace db::messages
