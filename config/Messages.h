#pragma once

#include <QString>

// User messages that the main window and the batch report command both show, kept in
// one place so that the two always say the same.
namespace messages {

inline QString conexaoFalhou()
{
    return QStringLiteral("A conexão com o servidor do PGMQ não foi realizada.");
}

inline QString semRegistros()
{
    return QStringLiteral("Não existem registros para o período selecionado");
}

} // namespace messages
