#pragma once

#include <QString>

// What the shared pieces say to the user themselves; every other text they show comes from
// the error that reached them.
namespace core::messages {

inline QString memoriaInsuficiente()
{
    return QStringLiteral("Memória insuficiente");
}

} // namespace core::messages
