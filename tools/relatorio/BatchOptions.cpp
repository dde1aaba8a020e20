/*
 * Turns the batch command's arguments into a BatchOptions, and stops at the first mistake by
 * throwing BatchError with a message from relatorio::messages. parse first looks for help or
 * version anywhere on the line. It then gathers each option's value into a map, rejecting unknown,
 * valueless and repeated options. Only after that does it check how the options combine: the
 * period's dates, exactly one output, the history range and the settings file. usage and version
 * give the texts for --help and --versao.
 */
#include "tools/relatorio/BatchOptions.h"

#include "core/Version.h"
#include "tools/relatorio/BatchError.h"
#include "tools/relatorio/Messages.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace {

// Each option's exact spelling, used both to match the arguments and to name the option in error
// messages.
const QString optInicio = QStringLiteral("--inicio");
const QString optTermino = QStringLiteral("--termino");
const QString optAps = QStringLiteral("--aps");
const QString optIni = QStringLiteral("--ini");
const QString optPdf = QStringLiteral("--pdf");
const QString optTexto = QStringLiteral("--texto");
const QString optPainel = QStringLiteral("--painel");
const QString optCsv = QStringLiteral("--csv");
const QString optAlteracoes = QStringLiteral("--alteracoes");
const QString optConferencia = QStringLiteral("--conferencia");
const QString optDesde = QStringLiteral("--desde");
const QString optAte = QStringLiteral("--ate");
const QString optHelp = QStringLiteral("--help");
const QString optVersao = QStringLiteral("--versao");
// The name every other command answers to, for whoever tries it first.
const QString optVersion = QStringLiteral("--version");

// Never returns, so each check in parse ends the parse at the first fault found.
[[noreturn]] void bad(const QString& text)
{
    throw BatchError(BatchError::BadArguments, text);
}

// Day and month of one or two digits, a four-digit year, "/" between them; the day must
// exist in the calendar.
QDate parseDate(const QString& option, const QString& text)
{
    // The year must have four digits. A date that matches can still be rejected: "31/02/2024"
    // becomes QDate(2024, 2, 31), which is invalid, while "1/3/2024" gives 1 March 2024.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch m = pattern.match(text);
    const QDate date =
        m.hasMatch() ? QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()) : QDate();
    if (!date.isValid())
        bad(relatorio::messages::dataInvalida(option, text));
    return date;
}

} // namespace

BatchOptions BatchOptions::parse(const QStringList& arguments)
{
    // Starts as Action::Export, the action every argument line has unless it asks for help or the
    // version.
    BatchOptions options;
    // Asking for help or the version is never an error, whatever else is on the line.
    if (arguments.contains(optHelp)) {
        options.action = Action::Help;
        return options;
    }
    if (arguments.contains(optVersao) || arguments.contains(optVersion)) {
        options.action = Action::Version;
        return options;
    }

    // The options that take a value. --texto and --conferencia are flags handled before the value
    // lookup, so "--texto=1" is reported as unknown.
    const QStringList valued = {optInicio, optTermino, optAps,   optIni, optPdf,
                                optPainel, optCsv,     optDesde, optAte, optAlteracoes};
    QHash<QString, QString> values;
    // The counter is also advanced inside the body when a value is taken from the next argument.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == optTexto) {
            // A flag given twice is an error just like a repeated valued option.
            if (options.texto)
                bad(relatorio::messages::repetida(optTexto));
            options.texto = true;
            continue;
        }
        if (arg == optConferencia) {
            if (options.conferencia)
                bad(relatorio::messages::repetida(optConferencia));
            options.conferencia = true;
            continue;
        }
        // Only an "=" after the first character splits name from value. "--pdf=a.pdf" gives
        // "--pdf" and "a.pdf", while "=x" stays whole and is unknown.
        const qsizetype equals = arg.indexOf(QLatin1Char('='));
        const QString name = equals > 0 ? arg.left(equals) : arg;
        if (!valued.contains(name))
            bad(relatorio::messages::argumentoDesconhecido(arg));
        QString value;
        if (equals > 0) {
            value = arg.mid(equals + 1);
        } else if (i + 1 < arguments.size() && !arguments[i + 1].startsWith(QStringLiteral("--"))) {
            value = arguments[++i];
        }
        // An empty value is refused in both forms, as in "--pdf=" or "--pdf" at the end of the
        // line. So every path kept below is non-empty when given.
        if (value.isEmpty())
            bad(relatorio::messages::faltaValor(name));
        // Repeats are caught whichever form each occurrence used, as in "--aps A --aps=B".
        if (values.contains(name))
            bad(relatorio::messages::repetida(name));
        values.insert(name, value);
    }

    // The change history of one area needs no period: it is the area's whole history.
    options.alteracoesPath = values.value(optAlteracoes);
    // With --alteracoes and --aps, giving only one of --inicio or --termino means the run is not
    // an area history, so both dates are then required.
    const bool areaHistory = !options.alteracoesPath.isEmpty() && values.contains(optAps) &&
                             !values.contains(optInicio) && !values.contains(optTermino);
    // In the area-history case inicio and termino stay null QDates.
    if (!areaHistory) {
        if (!values.contains(optInicio))
            bad(relatorio::messages::faltaData(optInicio));
        if (!values.contains(optTermino))
            bad(relatorio::messages::faltaData(optTermino));
        options.inicio = parseDate(optInicio, values.value(optInicio));
        options.termino = parseDate(optTermino, values.value(optTermino));
    }

    options.pdfPath = values.value(optPdf);
    options.painelPath = values.value(optPainel);
    options.csvPath = values.value(optCsv);
    // Each output counts one. Exactly one is allowed: "--texto --pdf x" counts 2, and a line with
    // none counts 0.
    const int outputs = int(options.texto) + int(!options.pdfPath.isEmpty()) +
                        int(!options.painelPath.isEmpty()) + int(!options.csvPath.isEmpty()) +
                        int(!options.alteracoesPath.isEmpty()) + int(options.conferencia);
    if (outputs > 1)
        bad(relatorio::messages::saidaDupla());
    if (outputs == 0)
        bad(relatorio::messages::faltaSaida());

    // Left unset when absent; when present it holds a non-empty name, because empty values were
    // refused above.
    if (values.contains(optAps))
        options.aps = values.value(optAps);
    // The history's range: only where a history is written, the area's.
    if (values.contains(optDesde))
        options.desde = parseDate(optDesde, values.value(optDesde));
    if (values.contains(optAte))
        options.ate = parseDate(optAte, values.value(optAte));
    // A single --desde or --ate already counts as a range, which needs --aps and either --painel
    // or --csv. Since only one output passes the count above, a range with --pdf, --texto,
    // --conferencia or --alteracoes is refused here.
    if (options.historyRange() &&
        (!options.aps || (options.painelPath.isEmpty() && options.csvPath.isEmpty())))
        bad(relatorio::messages::intervaloSemHistorico());
    // Only checked when both ends are given; equal dates are accepted as a one-day range.
    if (options.desde.isValid() && options.ate.isValid() && options.ate < options.desde)
        bad(relatorio::messages::intervaloInvertido());
    // A missing pgmq.ini beside the program reads as empty settings, as in the program;
    // a file named on the command line and not there is a mistake in the command.
    options.iniPath = values.value(optIni);
    // isFile fails for a directory as well as for a missing path.
    if (!options.iniPath.isEmpty() && !QFileInfo(options.iniPath).isFile())
        bad(relatorio::messages::iniInexistente(options.iniPath));
    return options;
}

// Lists the options parse accepts, so an option added there also needs a line here.
QString BatchOptions::usage()
{
    return QStringLiteral(
        "Uso: tramelia-relatorio --inicio DD/MM/AAAA --termino DD/MM/AAAA [--aps NOME] [--ini ARQUIVO]\n"
        "                        [--desde DD/MM/AAAA] [--ate DD/MM/AAAA]\n"
        "                        (--pdf ARQUIVO | --texto | --painel ARQUIVO | --csv ARQUIVO |\n"
        "                         --conferencia)\n"
        "       tramelia-relatorio (--inicio DD/MM/AAAA --termino DD/MM/AAAA | --aps NOME)\n"
        "                        [--ini ARQUIVO] --alteracoes ARQUIVO\n"
        "\n"
        "Emite, sem abrir janela, o Relatório PGMQ de cada APS de um período de coleta,\n"
        "em ordem de nome da APS, como a visualização do programa o mostra.\n"
        "\n"
        "  --inicio DD/MM/AAAA   data de início do período\n"
        "  --termino DD/MM/AAAA  data de término do período\n"
        "  --aps NOME            só a APS com exatamente este nome (com --painel: o histórico\n"
        "                        desta APS, depois de todas as APS do período)\n"
        "  --ini ARQUIVO         configuração do servidor (padrão: pgmq.ini na pasta do programa\n"
        "                        ou, sem ele, /etc/tramelia/pgmq.ini; a última linha desta\n"
        "                        ajuda diz qual)\n"
        "  --pdf ARQUIVO         grava um único PDF com um relatório por APS; um arquivo\n"
        "                        existente só é substituído quando tudo dá certo\n"
        "  --texto               escreve na saída padrão, para cada APS, a linha do período e\n"
        "                        as 56 linhas do resumo; uma linha só com uma quebra de página\n"
        "                        (form feed) separa as APS\n"
        "  --painel ARQUIVO      grava o Painel de Indicadores do período em PDF (A4 paisagem):\n"
        "                        a grade de todas as APS e os gráficos de IRS e IREDC\n"
        "  --csv ARQUIVO         grava as linhas do período em CSV (UTF-8, \";\" entre campos,\n"
        "                        o separador decimal do sistema): contagens e índices por APS\n"
        "  --alteracoes ARQUIVO  grava em CSV o histórico de alterações do período (com --aps,\n"
        "                        só dessa APS) ou, com --aps e sem datas, de toda a história da\n"
        "                        APS: quando, quem, o campo, o valor antes e o depois, do mais\n"
        "                        novo ao mais velho\n"
        "  --desde DD/MM/AAAA    com --aps e --painel ou --csv: o histórico da APS só com os\n"
        "  --ate DD/MM/AAAA      períodos que começam entre estas datas (inclusive); com --csv,\n"
        "                        o arquivo passa a ser esse histórico, no mesmo formato\n"
        "  --conferencia         lista na saída padrão o que conferir antes de publicar o\n"
        "                        período, uma linha por item: APS; campo; motivo (assinantes\n"
        "                        ainda em 1 ou em 0, contagens vazias ou negativas, índice acima\n"
        "                        de 100%, IRS ou IREDC mais de 3 vezes maior ou menor que no\n"
        "                        período anterior, período sem as vinte APS)\n"
        "  --help                mostra esta ajuda\n"
        "  --versao, --version   mostra a versão\n"
        "\n"
        "Códigos de saída:\n"
        "  0  todos os relatórios pedidos foram emitidos\n"
        "  1  outro erro\n"
        "  2  argumentos ausentes ou inválidos\n"
        "  3  a conexão com o servidor falhou\n"
        "  4  nenhum registro para o período (ou para a APS); com --alteracoes, nenhuma\n"
        "     alteração registrada\n"
        "  5  o resumo de uma APS não pode ser calculado (número de assinantes 0); o painel\n"
        "     e o CSV mostram essa APS sem índices\n"
        "  6  não foi possível gravar a saída\n"
        "  7  --conferencia encontrou algo a conferir (0: nada a conferir)\n"
        "\n"
        "Exemplo:\n"
        "  tramelia-relatorio --inicio 01/03/2024 --termino 31/03/2024 --pdf marco-2024.pdf\n"
        "  tramelia-relatorio --inicio 01/03/2024 --termino 31/03/2024 --painel painel.pdf --aps COLATINA\n"
        "  tramelia-relatorio --inicio 01/03/2024 --termino 31/03/2024 --conferencia\n"
        "  tramelia-relatorio --inicio 01/03/2024 --termino 31/03/2024 --aps COLATINA \\\n"
        "                     --desde 01/01/2023 --ate 31/12/2023 --csv colatina-2023.csv\n"
        "  tramelia-relatorio --aps COLATINA --alteracoes colatina-alteracoes.csv\n");
}

QString BatchOptions::version()
{
    // QStringLiteral needs a string literal, so TRAMELIA_VERSION must expand to one.
    return QStringLiteral("tramelia-relatorio %1").arg(QStringLiteral(TRAMELIA_VERSION));
}
