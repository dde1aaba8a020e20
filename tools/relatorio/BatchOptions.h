#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// What the batch report command was asked to do, read from its arguments:
//   --inicio DD/MM/AAAA --termino DD/MM/AAAA [--aps NOME] [--ini ARQUIVO] (--pdf ARQUIVO | --texto)
// and --help or --versao on their own. A value follows its option as the next argument
// or after "=".
struct BatchOptions
{
    enum class Action
    {
        Export,
        Help,
        Version
    };

    Action action = Action::Export;
    QDate inicio;
    QDate termino;
    std::optional<QString> aps; // compared exactly with tx_aps
    QString iniPath;            // empty: pgmq.ini in the program's folder
    QString pdfPath;            // empty when the text goes to standard output
    bool texto = false;

    // `arguments` without the program's own name. Throws BatchError (bad arguments) with
    // a Portuguese text that names the argument at fault.
    static BatchOptions parse(const QStringList& arguments);
    static QString usage();
    static QString version();
};
