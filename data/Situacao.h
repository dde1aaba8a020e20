#pragma once

#include <QList>
#include <QString>

// The situation of a row (column tp_situacao): one stored letter and the name the
// situation combos show, in the order they show them.
struct Situacao
{
    QString name;
    QString code;

    static const QList<Situacao>& all();
    // The shown name for a stored code; empty for a code outside the list (or none).
    static QString nameOf(const QString& code);

    static QString coletando() { return QStringLiteral("C"); }
    static QString encerrado() { return QStringLiteral("E"); }
};
