#pragma once

#include <QString>

// Texts that more than one window shows.
namespace formMessages {

// Asked when a window closes over a row that the server refused to store; Não keeps the
// window open and what was typed.
inline QString sairSemGravar()
{
    return QStringLiteral("As alterações do registro atual não foram gravadas. Deseja sair mesmo assim?");
}

} // namespace formMessages
