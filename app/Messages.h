#pragma once

#include <QString>

// What the start-up pieces say to the user.
namespace app::messages {

// Asked when another copy of the program is already running.
inline QString jaAberto()
{
    return QStringLiteral("O TRAMELIA já está aberto, deseja abrir novamente?");
}

} // namespace app::messages
