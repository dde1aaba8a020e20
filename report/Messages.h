#pragma once

#include <QDir>
#include <QString>

// What the report and the panel say to the user.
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
inline QString discoCheio()
{
    return QStringLiteral("não há espaço livre no disco");
}
inline QString gravadoEmParte()
{
    return QStringLiteral("só parte do arquivo chegou ao disco");
}

// The run-time library's floating-point errors, as the user has always seen them for a
// period whose subscriber count is 0: complaints over no subscribers, and none over none.
inline QString divisaoPorZero()
{
    return QStringLiteral("Floating point division by zero");
}
inline QString operacaoInvalida()
{
    return QStringLiteral("Invalid floating point operation");
}

// The panel's place of a figure against its target.
inline QString acima()
{
    return QStringLiteral("Acima");
}
inline QString abaixo()
{
    return QStringLiteral("Abaixo");
}
// In place of the figures of an area whose period has no subscriber count.
inline QString semAssinantes()
{
    return QStringLiteral("Sem assinantes no período (número de assinantes zero ou não informado): os "
                          "índices não podem ser calculados.");
}

} // namespace report::messages
