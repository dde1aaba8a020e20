#pragma once

#include <QString>

// What the printed summary says to the user.
namespace report::messages {

inline QString impressaoNaoIniciada()
{
    return QStringLiteral("Não foi possível iniciar a impressão do relatório");
}

} // namespace report::messages
