#pragma once

#include <QDir>
#include <QString>

// What the shared pieces say to the user themselves; every other text they show comes from
// the error that reached them.
namespace core::messages {

inline QString memoriaInsuficiente()
{
    return QStringLiteral("Memória insuficiente");
}

// Writing a file whole. `reason` is the system's, such as a missing folder, a refused permission or a full
// disk.
inline QString naoGravou(const QString& path, const QString& reason)
{
    return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
        .arg(QDir::toNativeSeparators(path), reason);
}
inline QString naoEArquivoComum()
{
    return QStringLiteral("não é um arquivo comum");
}
inline QString discoCheio()
{
    return QStringLiteral("não há espaço livre no disco");
}
inline QString gravadoEmParte()
{
    return QStringLiteral("só parte do arquivo chegou ao disco");
}

} // namespace core::messages
