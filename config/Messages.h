#pragma once

#include <QString>

// The connection's user messages, shared by the main window and the batch report command
// so that the two always say the same.
namespace messages {

inline QString conexaoFalhou()
{
    return QStringLiteral("A conexão com o servidor do PGMQ não foi realizada.");
}

} // namespace messages
