#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// What the batch report command was asked to do, read from its arguments:
//   --inicio DD/MM/AAAA --termino DD/MM/AAAA [--aps NOME] [--ini ARQUIVO]
//   [--desde DD/MM/AAAA] [--ate DD/MM/AAAA]
//   (--pdf ARQUIVO | --texto | --painel ARQUIVO | --csv ARQUIVO | --conferencia)
//   or the change history: --alteracoes ARQUIVO with the period, or with --aps alone
// and --help or --versao (--version) on their own. A value follows its option as the next argument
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
    QString iniPath;            // empty: ProgramFiles::settingsFile of the program's folder
    QString pdfPath;            // the reports; empty for any other output
    bool texto = false;
    QString painelPath;     // the indicator panel as a PDF (with --aps, that area's history too)
    QString csvPath;        // the period's rows as CSV
    QString alteracoesPath; // the change history as CSV: of the period, or of the area when no dates
    // The findings to look at before publishing the period, one per line on standard output.
    bool conferencia = false;
    // With --aps and --painel or --csv: the history holds only the periods whose start is
    // within these dates (both included); either may be left open. With --csv the file is
    // then that history instead of the period's row.
    QDate desde;
    QDate ate;
    [[nodiscard]] bool historyRange() const { return desde.isValid() || ate.isValid(); }

    // `arguments` without the program's own name. Throws BatchError (bad arguments) with
    // a Portuguese text that names the argument at fault.
    static BatchOptions parse(const QStringList& arguments);
    static QString usage();
    static QString version();
};
