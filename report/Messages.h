#pragma once

#include <QString>

// What the printed summary says to the user.
namespace report::messages {

inline QString impressaoNaoIniciada()
{
    return QStringLiteral("Não foi possível iniciar a impressão do relatório");
}

// After an indicator's value: its place against the target, with the target ("2%",
// "2/mil") as the summary prints it.
inline QString acimaDoEsperado(const QString& target)
{
    return QStringLiteral(" - Acima do esperado (%1)").arg(target);
}
inline QString abaixoDoEsperado(const QString& target)
{
    return QStringLiteral(" - Abaixo do esperado (%1)").arg(target);
}

} // namespace report::messages
