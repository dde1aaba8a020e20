#pragma once

#include <QDir>
#include <QString>

// What the report says to the user when it cannot be printed or written.
namespace report::messages {

inline QString impressaoNaoIniciada()
{
    return QStringLiteral("Não foi possível iniciar a impressão do relatório");
}
// `reason` is the system's, such as a missing folder, a refused permission or a full disk.
inline QString naoGravou(const QString& path, const QString& reason)
{
    return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
        .arg(QDir::toNativeSeparators(path), reason);
}
inline QString naoEArquivoComum()
{
    return QStringLiteral("não é um arquivo comum");
}

} // namespace report::messages
