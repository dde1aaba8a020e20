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
inline QString prefixed(const QString& owner, const QString& message)
{
    return QStringLiteral("%1: %2").arg(owner, message);
}

} // namespace db::messages
