/*
 * Keeps the situations in one static list built on the first call; nameOf scans that list in order
 * for a code.
 */
#include "data/Situacao.h"

const QList<Situacao>& Situacao::all()
{
    static const QList<Situacao> list = {
        {QStringLiteral("Encerrado"), QStringLiteral("E")},
        {QStringLiteral("Coletando"), QStringLiteral("C")},
        {QStringLiteral("Ajustar"), QStringLiteral("A")},
    };
    return list;
}

QString Situacao::nameOf(const QString& code)
{
    for (const Situacao& s : all()) {
        if (s.code == code)
            return s.name;
    }
    // A code that matches no entry gives an empty string.
    return {};
}
