/*
 * Runs the batch command tramelia-relatorio as a separate process against a database filled by
 * initTestCase, then checks its exit status, its standard output and error, and the files it
 * leaves behind. runTool starts each run the way a scheduler would: no display, one forced locale,
 * and the server's socket. programSummaries rebuilds the expected report with the program's own
 * selection statement and summary code, so the printed pages, text and CSV are compared with that
 * and not with fixed text. initTestCase must run first, because every slot depends on its rows and
 * on its three settings files, reached through withIni or through placeholders. Many slots also
 * check that a failed run leaves an earlier file and its folder exactly as they were.
 */
#include "core/Messages.h"
#include "core/Version.h"
#include "data/ChangeHistory.h"
#include "data/PeriodCommands.h"
#include "data/ServiceAreas.h"
#include "db/Query.h"
#include "report/PgmqSummary.h"
#include "tests/support/PdfText.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Recreated by freshDatabase in initTestCase and named in every settings file written there, so
// the command and the expected values read the same rows.
const QString database = QStringLiteral("tramelia_relatorio");
// Created empty in initTestCase. A run pointed at it logs in but finds no pgmq table and no change
// history, which the "no pgmq table" and "without the history" rows depend on.
const QString databaseWithoutTable = QStringLiteral("tramelia_relatorio_vazio");
// The command's line when no connection was made. programFolder compares it whole with its
// newline, and settingsFileThatCannotBeUsed requires it as the last line of the error output.
const QString conexaoFalhou = QStringLiteral("A conexão com o servidor do PGMQ não foi realizada.");
// Only the start of the message; the failure rows add "." and match with contains.
const QString semRegistros = QStringLiteral("Não existem registros para o período selecionado");

// March: the twenty areas, each with counts of its own. April: the same areas, the
// eleventh with no subscribers, so that its summary cannot be made.
const QDate marchStart(2024, 3, 1);
const QDate marchEnd(2024, 3, 31);
// April's rows have their own start and end. The one extra row inserted with marchStart and
// aprilEnd shares only its start with March.
const QDate aprilStart(2024, 4, 1);
const QDate aprilEnd(2024, 4, 30);
// A zero-based index into areas(), so names[10] is the eleventh name. Its April row gets zero
// subscribers, and the failure rows expect "PARAIBA DO SUL" in the resulting message.
constexpr int eleventh = 10;
// January 2030: 300 areas, so that the CSV is larger than a file's write buffer.
const QDate crowdedStart(2030, 1, 1);
// The 300 rows for this period come from MariaDB's seq_1_to_300 sequence table in initTestCase.
const QDate crowdedEnd(2030, 1, 31);

// Skips the first entry of the combo's list. The tests take the rest, index for index, as the
// twenty areas in the order the report prints them.
QStringList areas()
{
    // twentyAreasInOnePdf compares areas()[i] with page i, so this order must match the one the
    // command's statement produces.
    return ServiceAreas::comboItems().mid(1);
}

// TRAMELIA_BIN_DIR must name the build's binary folder; initTestCase fails at once if the file
// there is not executable.
QString toolPath()
{
    return qEnvironmentVariable("TRAMELIA_BIN_DIR") + QStringLiteral("/tramelia-relatorio");
}

// The program that draws the command's pages, found in the command's folder.
const QString pagesProgram = QStringLiteral("tramelia-relatorio-paginas");

// Result of one run of the command. exitCode stays -1 when the run timed out or crashed, so a
// comparison with any expected status then fails.
struct ToolRun
{
    // -1 is not a status the command can return from a normal exit, so it marks a run that never
    // ended normally.
    int exitCode = -1;
    // Stays empty when RunSetup::stdoutFile redirects standard output, because nothing then
    // reaches the pipe.
    QString out;
    QString err;
};

// Per-run options for runTool. Default-constructed, it runs the built command with the pt_BR UTF-8
// locale, captures both outputs, sets no file size limit and adds no extra variables.
struct RunSetup
{
    // Slots that test lookups beside the command set this to a copy placed in a temporary folder.
    QString program = toolPath();
    // Passed as LC_ALL, which overrides LANG and every LC_ category, so this value alone decides
    // the command's number, date and message language.
    QString locale = QStringLiteral("pt_BR.UTF-8");
    // When set, standard output goes to this file or device (such as /dev/full) and ToolRun::out
    // stays empty.
    QString stdoutFile;
    // progressOnATerminal points this at a pseudo-terminal so the command sees a terminal on its
    // error output.
    QString stderrFile;
    // Bytes any one file of the command may hold; more fail as on a full disk. 0: no limit.
    rlim_t fileSizeLimit = 0;
    // Variables set for the command besides the usual ones.
    QHash<QString, QString> environment;
};

// Runs the command as a scheduler would: no display, the server's socket for "localhost".
ToolRun runTool(const QStringList& arguments, const RunSetup& setup = {})
{
    // Starts from the test's own environment, so PATH and library paths carry over to the command.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without the display variables the command cannot reach a graphical session. Removing LANG,
    // LC_NUMERIC and LC_TIME leaves LC_ALL as the only locale setting.
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANG", "LC_NUMERIC", "LC_TIME"})
        env.remove(QString::fromLatin1(name));
    // Set after the removals above, so every run gets exactly setup.locale.
    env.insert(QStringLiteral("LC_ALL"), setup.locale);
    // MYSQL_UNIX_PORT tells the client library which socket to use for "localhost", so settings
    // naming localhost reach the test server.
    env.insert(QStringLiteral("MYSQL_UNIX_PORT"), testdb::socketPath());
    // Inserted last, so a test's own variables can override anything set above, including LC_ALL.
    for (auto it = setup.environment.cbegin(); it != setup.environment.cend(); ++it)
        env.insert(it.key(), it.value());
    QProcess tool;
    tool.setProcessEnvironment(env);
    // Zero means no limit. A nonzero value installs a modifier that runs in the child between fork
    // and exec, so only the command is limited, not the test process.
    if (const rlim_t limit = setup.fileSizeLimit) {
        // The lambda captures the limit by value because it runs in the forked child after this
        // function's locals can no longer be relied on.
        tool.setChildProcessModifier([limit] {
            // A write past the limit then fails with an error instead of ending the command.
            std::signal(SIGXFSZ, SIG_IGN);
            // The soft and hard limits are equal, so the command cannot raise its own limit.
            const rlimit fileSize{limit, limit};
            setrlimit(RLIMIT_FSIZE, &fileSize);
        });
    }
    // An empty path keeps the default pipe, so the output can be read back below.
    if (!setup.stdoutFile.isEmpty())
        tool.setStandardOutputFile(setup.stdoutFile);
    if (!setup.stderrFile.isEmpty())
        tool.setStandardErrorFile(setup.stderrFile);
    // The arguments go straight to the program with no shell, so paths with spaces or accents need
    // no quoting.
    tool.start(setup.program, arguments);
    ToolRun run;
    // Waits at most 60 seconds. On a timeout or a crash it returns with exitCode -1 and empty
    // texts, so the caller's status check fails.
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit)
        return run;
    // Read only after a normal exit, which is why a crash keeps the -1 default.
    run.exitCode = tool.exitCode();
    // Both streams are read only after the process has finished, which holds for the sizes these
    // tests produce. Both are decoded as UTF-8, the encoding the forced locale names.
    run.out = QString::fromUtf8(tool.readAllStandardOutput());
    run.err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

// For example, 1 March 2024 gives "01/03/2024", the form that --inicio, --termino and the
// command's own messages use.
QString ddmmyyyy(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// For March this gives {"--inicio", "01/03/2024", "--termino", "31/03/2024"}. Callers append an
// output option and sometimes --aps.
QStringList periodArguments(const QDate& start, const QDate& end)
{
    return {QStringLiteral("--inicio"), ddmmyyyy(start), QStringLiteral("--termino"), ddmmyyyy(end)};
}

// What the program's report holds for each row of a period, in the program's order: the
// period line and the summary lines, composed from the server's rows by the program's
// own statement and code.
struct RowSummary
{
    // The row's tx_aps, which the tests use to pick one area's lines or to find a CSV line's area.
    QString aps;
    // Stays empty when composition failed and failuresEmpty was set. panelAndCsv treats empty
    // lines as "no indicators expected".
    PgmqSummary summary;
};

// With `failuresEmpty`, an area whose summary fails comes with no lines; otherwise its
// error ends the test.
QList<RowSummary> programSummaries(const QDate& start, const QDate& end, const QLocale& locale,
                                   bool failuresEmpty = false)
{
    // Connects as root straight to the test database rather than through the command, so both
    // sides see the same rows.
    auto connection = testdb::connectRoot(database);
    db::Query query(*connection);
    // The failure row "no pgmq table" expects "tblPgmq: " in the command's error, which is the
    // same object name given here.
    query.setObjectName(QStringLiteral("tblPgmq"));
    // The program's own statement for the period and locale gives the same rows in the same order
    // as the command, which is what makes index-by-index comparison possible.
    query.setSql(PeriodCommands::selectionStatement(start, end, locale, *connection));
    query.open();
    QList<RowSummary> summaries;
    // One RowSummary per row, kept in the statement's order even when its summary fails, so
    // positions still line up with pages and CSV lines.
    for (query.first(); !query.atEnd(); query.next()) {
        RowSummary row{query.asText(QStringLiteral("tx_aps")), {}};
        try {
            // Throws AppError for a row it cannot compose. In the fixture that is April's eleventh
            // area, whose zero subscribers the command reports as a floating-point division by
            // zero.
            row.summary = composePgmqSummary(query, locale);
        } catch (const AppError&) {
            // Without failuresEmpty the error propagates and ends the test. With it, the row is
            // kept with an empty summary.
            if (!failuresEmpty)
                throw;
        }
        summaries << row;
    }
    return summaries;
}

// Includes hidden and system entries so that a leftover temporary file, even one starting with a
// dot, breaks the comparison. Name order makes the result comparable with a fixed list.
QStringList entries(const QString& folder)
{
    // A folder that does not exist gives an empty list, as an empty folder would.
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

} // namespace

// Test slots run in their declaration order, each starting the command afresh. All of them share
// the database and settings files made once in initTestCase.
class TestBatchExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void twentyAreasInOnePdf();
    void oneArea_data();
    void oneArea();
    void textIsWhatTheReportHolds_data();
    void textIsWhatTheReportHolds();
    void failures_data();
    void failures();
    void failureKeepsTheExistingFile_data();
    void failureKeepsTheExistingFile();
    void targetNotARegularFile_data();
    void targetNotARegularFile();
    void linkToAFileIsFollowed();
    void failedWriteSaysWhy();
    void diskFillsMidway_data();
    void diskFillsMidway();
    void programFolder_data();
    void programFolder();
    void settingsFileThatCannotBeUsed_data();
    void settingsFileThatCannotBeUsed();
    void progressOnATerminal();
    void panelAndCsv_data();
    void panelAndCsv();
    void helpAndVersion_data();
    void checkBeforePublishing_data();
    void checkBeforePublishing();
    void historyCsvWithinDates_data();
    void historyCsvWithinDates();
    void panelHistoryWithinDates();
    void helpAndVersion();
    void skippedHostsSaid_data();
    void skippedHostsSaid();
    void helpToAFullOutput_data();
    void helpToAFullOutput();
    void longArgumentIsCutInItsMessage_data();
    void longArgumentIsCutInItsMessage();
    void pagesFromTheCommandsFolder_data();
    void pagesFromTheCommandsFolder();
    void textAndCsvLoadNoGraphics_data();
    void textAndCsvLoadNoGraphics();
    void changeHistory_data();
    void changeHistory();

private:
    // Writes a settings file into m_dir and returns its path, or an empty string when the file
    // cannot be opened. Callers check for the empty result.
    QString writeIni(const QString& fileName, const QString& databaseName, const QString& password,
                     const QString& hostName = QStringLiteral("localhost"));
    // Prepends "--ini" with the valid settings file, so the command never falls back to a pgmq.ini
    // beside itself.
    [[nodiscard]] QStringList withIni(const QStringList& arguments) const
    {
        return QStringList{"--ini", m_ini} + arguments;
    }

    // Holds the settings files for the whole run and is removed when the test object is destroyed.
    QTemporaryDir m_dir;
    // Settings with the root password; every run that should reach the data uses it.
    QString m_ini;
    // Same database and user with a password the server refuses. The "login refused" rows expect
    // exit status 3 from it.
    QString m_wrongPasswordIni;
    // Points at the database with no tables; the "{vazio}" placeholder is replaced by this path.
    QString m_noTableIni;
};

QString TestBatchExport::writeIni(const QString& fileName, const QString& databaseName,
                                  const QString& password, const QString& hostName)
{
    // A file written twice under the same name (hosts.ini in skippedHostsSaid) is truncated and
    // rewritten, so each data row gets only its own HostName.
    QString path = m_dir.filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // The multi-argument arg() fills %1, %2 and %3 from its first, second and third argument, so
    // %3 takes hostName even though it comes first in the text. Lines end in CRLF, as the settings
    // reader must accept.
    file.write(QStringLiteral("[Servidor]\r\nHostName=%3\r\nDatabase=%1\r\nUser=root\r\nPassword=%2\r\n")
                   .arg(databaseName, password, hostName)
                   .toUtf8());
    // The path is returned only after the write; a failed open returns early with an empty string.
    return path;
}

void TestBatchExport::initTestCase()
{
    // A temporary folder that could not be made would leave every settings path invalid.
    QVERIFY(m_dir.isValid());
    // Fails early with the path in the message if the command was not built where TRAMELIA_BIN_DIR
    // points.
    QVERIFY2(QFileInfo(toolPath()).isExecutable(), qPrintable(toolPath()));
    std::unique_ptr<db::Connection> connection;
    // DB_TRY turns a database error into a test failure; the fresh database comes with an empty
    // pgmq table.
    DB_TRY(connection = testdb::freshDatabase(database));
    // One prepared insert shared by the March, April and extra rows. The situation is always 'C',
    // and the other counts are left to their column defaults.
    const QString insert = QStringLiteral("INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, tp_situacao, "
                                          "nr_assinantes, nr_01, nr_02_a, nr_02_b, "
                                          "nr_08_a, nr_10_c) VALUES (?, ?, ?, 'C', ?, ?, ?, ?, ?, ?)");
    // Read once so that index i means the same area in every insert below.
    const QStringList names = areas();
    // Stored in reverse, so that only the statement's ordering can put them in name order.
    for (int i = static_cast<int>(names.size()) - 1; i >= 0; --i) {
        // The March row of area i: for example i = 0 gives 1000 subscribers and nr_01 = 10, i = 19
        // gives 2900 and 29. The tests look for 10 + i after "Reclamações Recebidas", the value
        // given to nr_01.
        DB_TRY(connection->executePrepared(
            insert, {names[i], marchStart, marchEnd, 1000 + 100 * i, 10 + i, 3 * i, i, 2 * i, 40 + i}));
        // The April row: 500 subscribers everywhere except the eleventh area, which gets 0, so its
        // summary cannot be composed.
        DB_TRY(connection->executePrepared(
            insert, {names[i], aprilStart, aprilEnd, i == eleventh ? 0 : 500, 5, 1, 1, 1, 1}));
    }
    // Adds 300 rows for January 2030, named "ÁREA 001" to "ÁREA 300". LPAD keeps name order equal
    // to number order, and enough rows make the CSV outgrow a write buffer for diskFillsMidway.
    DB_TRY(connection->execute(
        QStringLiteral("INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, tp_situacao, nr_assinantes, nr_01, "
                       "nr_08_a) SELECT CONCAT('ÁREA ', LPAD(seq, 3, '0')), '2030-01-01', '2030-01-31', 'E', "
                       "1000 + seq, seq, MOD(seq, 7) FROM seq_1_to_300")));
    // June: every count of the twenty areas given, and nothing moved much since April (IRS
    // 1%, IREDC 2‰ in both): a period with nothing to check.
    DB_TRY(connection->execute(QStringLiteral(
        "INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, tp_situacao, nr_assinantes, nr_01, nr_02_a, "
        "nr_02_b, "
        "nr_03_a, nr_03_b, nr_03_c, nr_04_a, nr_04_b, nr_04_c, nr_05_a, nr_05_b, nr_08_a, nr_09_a, nr_09_b, "
        "nr_09_c, nr_10_a, nr_10_b, nr_10_c, nr_prazo, nr_instalacoes, nr_desconexoes) SELECT tx_aps, "
        "'2024-06-01', '2024-06-30', 'E', 1000, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 2, 11, 12, 13, 14, 15, "
        "16, 17, "
        "18, 19 FROM pgmq WHERE dt_inicio = '2024-04-01' AND dt_termino = '2024-04-30'")));
    // Shares its start with March but not its end: not part of March.
    DB_TRY(connection->executePrepared(insert, {names[1], marchStart, aprilEnd, 7, 7, 7, 7, 7, 7}));

    // Dropped first, so a database left behind by an earlier run cannot make the CREATE fail.
    DB_TRY(connection->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(databaseWithoutTable)));
    // Left without tables on purpose: a connection to it succeeds, but every query on pgmq fails.
    DB_TRY(connection->execute(QStringLiteral("CREATE DATABASE %1").arg(databaseWithoutTable)));

    // The settings used by withIni; the two below serve the refused-login and no-table cases.
    m_ini = writeIni(QStringLiteral("pgmq.ini"), database, testdb::rootPassword());
    m_wrongPasswordIni = writeIni(QStringLiteral("errada.ini"), database, QStringLiteral("não é esta"));
    m_noTableIni = writeIni(QStringLiteral("vazio.ini"), databaseWithoutTable, testdb::rootPassword());
    // All three paths must exist before any slot substitutes them into arguments.
    QVERIFY(!m_ini.isEmpty() && !m_wrongPasswordIni.isEmpty() && !m_noTableIni.isEmpty());
}

void TestBatchExport::twentyAreasInOnePdf()
{
    // A fresh folder per run, so the entries check below sees only what this run left.
    QTemporaryDir out;
    // The accented name checks that the command writes to a UTF-8 path as given.
    const QString pdf = out.filePath(QStringLiteral("março.pdf"));
    {
        // An earlier file with other content stands at the target; the run must replace it.
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("relatório anterior");
    }
    // No --aps, so every March row becomes a page.
    const ToolRun run =
        runTool(withIni(periodArguments(marchStart, marchEnd) + QStringList{QStringLiteral("--pdf"), pdf}));
    QCOMPARE(run.exitCode, 0);
    // A successful run prints nothing on either output.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, QString());
    // Only the PDF remains, so whatever the command wrote along the way was renamed or removed.
    QCOMPARE(entries(out.path()), QStringList{QStringLiteral("março.pdf")});

    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // The expected bodies are composed from the same rows in the Brazilian locale, matching the
    // pt_BR locale runTool forces.
    const QList<RowSummary> summaries = programSummaries(marchStart, marchEnd, brazil);
    const QStringList pages = PdfText::pages(pdf);
    // One page per March row: the twenty areas, and not the extra row that shares only March's
    // start.
    QCOMPARE(pages.size(), 20);
    QCOMPARE(summaries.size(), 20);
    // Page i must be areas()[i]. The fixture inserted the areas in reverse, so only the command's
    // ordering can give this.
    for (int i = 0; i < 20; ++i) {
        // simplifiedLines normalises spacing, so layout spacing does not count in the comparisons
        // below.
        const QStringList printed = PdfText::simplifiedLines(pages[i]);
        // At least the three heading lines, one body line and the footer must be present before
        // the indexes below are used.
        QVERIFY2(printed.size() > 4, qPrintable(pages[i]));
        QCOMPARE(printed[0], areas()[i]);
        QCOMPARE(printed[1], QStringLiteral("Relatório PGMQ"));
        // The period is printed in dd/MM/yyyy, whatever the input format.
        QCOMPARE(printed[2], QStringLiteral("Período: 01/03/2024 a 31/03/2024"));
        // The footer ends with the page count of that area's report, so each area's report is one
        // page.
        QVERIFY2(printed.last().endsWith(QStringLiteral(" Página 1 de 1")), qPrintable(printed.last()));
        // The page's body is that row's own summary, whole.
        QCOMPARE(printed.mid(3, printed.size() - 4),
                 PdfText::simplifiedLines(pgmqSummaryText(summaries[i].summary.lines)));
        // For area i this is nr_01 from its March row; for example the third area must show 12.
        QVERIFY(printed.contains(QStringLiteral("- Reclamações Recebidas: %1").arg(10 + i)));
    }
}

void TestBatchExport::oneArea_data()
{
    // Each row gives the --aps arguments and the area that the only page must name.
    QTest::addColumn<QStringList>("apsArguments");
    QTest::addColumn<QString>("area");

    // clang-format off
    QTest::newRow("name after the option") << QStringList{"--aps", "FRANCISCO BELTRAO"} << "FRANCISCO BELTRAO";
    // The "--aps=NAME" form must select the same as "--aps NAME".
    QTest::newRow("name after =")          << QStringList{"--aps=VITORIA"}               << "VITORIA";
    // clang-format on
}

void TestBatchExport::oneArea()
{
    QFETCH(QStringList, apsArguments);
    QFETCH(QString, area);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("aps.pdf"));
    // The area filter combines with the March period, so exactly one row is expected.
    const ToolRun run = runTool(withIni(periodArguments(marchStart, marchEnd) + apsArguments +
                                        QStringList{QStringLiteral("--pdf"), pdf}));
    QCOMPARE(run.exitCode, 0);
    const QStringList pages = PdfText::pages(pdf);
    QCOMPARE(pages.size(), 1);
    const QStringList printed = PdfText::simplifiedLines(pages[0]);
    QCOMPARE(printed.value(0), area);
    QVERIFY2(printed.last().endsWith(QStringLiteral(" Página 1 de 1")), qPrintable(printed.last()));
    // The area's position in areas() is the i used by initTestCase, which recovers its March nr_01
    // as 10 + i.
    const int i = static_cast<int>(areas().indexOf(area));
    QVERIFY(printed.contains(QStringLiteral("- Reclamações Recebidas: %1").arg(10 + i)));
}

void TestBatchExport::textIsWhatTheReportHolds_data()
{
    // The locale name is used twice: as LC_ALL for the command, and as the QLocale that composes
    // the expected lines.
    QTest::addColumn<QString>("localeName");
    QTest::addColumn<QString>("aps");

    // clang-format off
    QTest::newRow("pt_BR, every area") << "pt_BR" << QString();
    // Under en_US and de_DE, numbers and dates in the summary follow that locale, so the expected
    // text is composed with it as well.
    QTest::newRow("en_US, every area") << "en_US" << QString();
    QTest::newRow("de_DE, one area")   << "de_DE" << "COLATINA";
    // clang-format on
}

void TestBatchExport::textIsWhatTheReportHolds()
{
    QFETCH(QString, localeName);
    QFETCH(QString, aps);
    RunSetup setup;
    // The ".UTF-8" suffix keeps the output encoding UTF-8, the encoding runTool decodes with.
    setup.locale = localeName + QStringLiteral(".UTF-8");
    // --texto writes to standard output, which runTool captures.
    QStringList arguments = periodArguments(marchStart, marchEnd) << QStringLiteral("--texto");
    if (!aps.isEmpty())
        arguments << QStringLiteral("--aps") << aps;
    const ToolRun run = runTool(withIni(arguments), setup);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());

    // Each row's period line and summary lines, a form-feed line between rows.
    QStringList expected;
    // QLocale(localeName) matches the locale the command receives through LC_ALL.
    for (const RowSummary& row : programSummaries(marchStart, marchEnd, QLocale(localeName))) {
        // With one area asked for, only its row is expected; the separator logic below then adds
        // no form feed.
        if (!aps.isEmpty() && row.aps != aps)
            continue;
        // The form-feed line goes between rows only, never before the first or after the last.
        if (!expected.isEmpty())
            expected << QStringLiteral("\f");
        // Each row gives its period line followed by its summary lines.
        expected << row.summary.periodo << row.summary.lines;
    }
    // Each row gives 57 lines (its period line and 56 summary lines). Twenty rows with 19
    // separators make 1159; one area makes 57.
    QCOMPARE(expected.size(), aps.isEmpty() ? 20 * 57 + 19 : 57);
    // The output ends with a newline, so splitting it gives one trailing empty string, added to
    // the expected list here.
    QCOMPARE(run.out.split(QLatin1Char('\n')), expected << QString());
}

void TestBatchExport::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("stdoutFull");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // "{ini}" and "{out}" are replaced in failures() with the settings file and a fresh folder.
    const QStringList march = {"--ini", "{ini}", "--inicio", "01/03/2024", "--termino", "31/03/2024"};
    const QStringList april = {"--ini", "{ini}", "--inicio", "01/04/2024", "--termino", "30/04/2024"};
    const QStringList pdf = {"--pdf", "{out}/relatorio.pdf"};
    const QStringList texto = {"--texto"};
    // April's eleventh area; its zero subscribers make the summary fail with this message.
    const QString noSubscribers = QStringLiteral("PARAIBA DO SUL: Floating point division by zero.");

    // clang-format off
    QTest::newRow("no arguments")            << QStringList{}                                 << false << 2 << "Informe a opção --inicio DD/MM/AAAA.";
    QTest::newRow("no end date")             << QStringList{"--inicio", "01/03/2024"} + pdf  << false << 2 << "Informe a opção --termino DD/MM/AAAA.";
    // 31 April does not exist, so the date is refused even though its form is right.
    QTest::newRow("a day that is not real")  << QStringList{"--inicio", "31/04/2024", "--termino", "30/04/2024"} + texto
                                                                                              << false << 2 << "Data inválida em --inicio: \"31/04/2024\"";
    // Only dd/MM/yyyy is accepted; the ISO form is refused.
    QTest::newRow("year first")              << QStringList{"--inicio", "01/03/2024", "--termino", "2024-03-31"} + texto
                                                                                              << false << 2 << "Data inválida em --termino: \"2024-03-31\"";
    // Dates alone are not enough: an output must be chosen.
    QTest::newRow("no output")               << march                                         << false << 2 << "Informe a saída: --pdf ARQUIVO, --texto, --painel ARQUIVO, --csv ARQUIVO, --conferencia ou --alteracoes ARQUIVO.";
    QTest::newRow("both outputs")            << march + texto + pdf                           << false << 2 << "Use só uma saída: --pdf, --texto, --painel, --csv, --conferencia ou --alteracoes.";
    // The panel and the CSV together count as two outputs.
    QTest::newRow("panel and CSV")           << march + QStringList{"--painel", "{out}/p.pdf", "--csv", "{out}/p.csv"}
                                                                                              << false << 2 << "Use só uma saída";
    // The message quotes the unknown argument and ends the line there.
    QTest::newRow("unknown argument")        << march + texto + QStringList{"--formato", "pdf"}
                                                                                              << false << 2 << "Argumento desconhecido: \"--formato\"\n";
    QTest::newRow("option without value")    << march + texto + QStringList{"--aps"}          << false << 2 << "Falta o valor da opção --aps.";
    // The second --termino is refused even though its value is a valid date.
    QTest::newRow("option given twice")      << march + texto + QStringList{"--termino", "30/04/2024"}
                                                                                              << false << 2 << "A opção --termino foi informada mais de uma vez.";
    // The settings file is named in the arguments but does not exist in the fresh folder.
    QTest::newRow("settings file not there") << QStringList{"--ini", "{out}/nada.ini", "--inicio", "01/03/2024", "--termino", "31/03/2024"} + texto
                                                                                              << false << 2 << "Arquivo de configuração não encontrado";
    // The refused login gives status 3, and nothing is written to the PDF path.
    QTest::newRow("login refused")           << QStringList{"--ini", "{errada}", "--inicio", "01/03/2024", "--termino", "31/03/2024"} + pdf
                                                                                              << false << 3 << conexaoFalhou;
    // May has no rows at all.
    QTest::newRow("no rows for the period")  << QStringList{"--ini", "{ini}", "--inicio", "01/05/2024", "--termino", "31/05/2024"} + pdf
                                                                                              << false << 4 << semRegistros + ".";
    // No row has both these dates. March's rows and the extra row share the start, and status 4
    // shows that a shared start alone does not select a row.
    QTest::newRow("start only in common")    << QStringList{"--ini", "{ini}", "--inicio", "01/03/2024", "--termino", "30/05/2024"} + texto
                                                                                              << false << 4 << semRegistros + ".";
    // The area must match exactly: in another case, or with a trailing blank, nothing is selected.
    QTest::newRow("area in another case")    << march + pdf + QStringList{"--aps", "colatina"}
                                                                                              << false << 4 << semRegistros + ".";
    QTest::newRow("area with a blank more")  << march + texto + QStringList{"--aps", "COLATINA "}
                                                                                              << false << 4 << semRegistros + ".";
    // The whole April run fails on the eleventh area, in PDF as in text, and no partial output is
    // left.
    QTest::newRow("eleventh area, PDF")      << april + pdf                                   << false << 5 << noSubscribers;
    QTest::newRow("eleventh area, text")     << april + texto                                 << false << 5 << noSubscribers;
    // The system's reason comes in Portuguese because runTool forces the pt_BR locale.
    QTest::newRow("folder not there")        << march + QStringList{"--pdf", "{out}/falta/relatorio.pdf"}
                                                                                              << false << 6 << "falta/relatorio.pdf\": Não existe o arquivo ou pasta.";
    // "pasta" is the folder that failures() makes before every row.
    QTest::newRow("target is a folder")      << march + QStringList{"--pdf", "{out}/pasta"}  << false << 6 << "pasta\": não é um arquivo comum.";
    // The command logs in but the query fails; its error starts with the query's name.
    QTest::newRow("no pgmq table")           << QStringList{"--ini", "{vazio}", "--inicio", "01/03/2024", "--termino", "31/03/2024"} + pdf
                                                                                              << false << 1 << "tblPgmq: ";
    QTest::newRow("panel, no rows")          << QStringList{"--ini", "{ini}", "--inicio", "01/05/2024", "--termino", "31/05/2024", "--painel", "{out}/p.pdf"}
                                                                                              << false << 4 << semRegistros + ".";
    QTest::newRow("panel, area not there")   << march + QStringList{"--painel", "{out}/p.pdf", "--aps", "colatina"}
                                                                                              << false << 4 << semRegistros + ".";
    // The panel refuses a folder as its target in the same way as the PDF.
    QTest::newRow("panel, target a folder")  << march + QStringList{"--painel", "{out}/pasta"} << false << 6 << "pasta\": não é um arquivo comum.";
    QTest::newRow("CSV, folder not there")   << march + QStringList{"--csv", "{out}/falta/p.csv"}
                                                                                              << false << 6 << "falta/p.csv\": Não existe o arquivo ou pasta.";
    // Writes to /dev/full fail with "no space left", so the text output cannot be delivered and
    // the run ends with status 6.
    QTest::newRow("standard output full")    << march + texto                                 << true  << 6 << "Não foi possível escrever na saída padrão.";
    // --conferencia is an output of its own and cannot be combined with --texto.
    QTest::newRow("check and text")          << march + texto + QStringList{"--conferencia"}  << false << 2 << "Use só uma saída";
    QTest::newRow("check, no rows")          << QStringList{"--ini", "{ini}", "--inicio", "01/05/2024", "--termino", "31/05/2024", "--conferencia"}
                                                                                              << false << 4 << semRegistros + ".";
    // A range without an area is refused.
    QTest::newRow("range without an area")   << march + QStringList{"--csv", "{out}/h.csv", "--desde", "01/01/2024"}
                                                                                              << false << 2 << "--desde e --ate limitam o histórico de uma APS";
    // A range with an area is refused when the output is the PDF reports.
    QTest::newRow("range with the reports")  << march + pdf + QStringList{"--aps", "COLATINA", "--ate", "01/01/2024"}
                                                                                              << false << 2 << "--desde e --ate limitam o histórico de uma APS";
    // The end of the range lies before its start.
    QTest::newRow("range backwards")         << march + QStringList{"--csv", "{out}/h.csv", "--aps", "COLATINA", "--desde", "02/01/2024", "--ate", "01/01/2024"}
                                                                                              << false << 2 << "A data de --ate é anterior à de --desde.";
    // 30 February does not exist, so the range date is refused as --inicio's would be.
    QTest::newRow("range, a day not real")   << march + QStringList{"--csv", "{out}/h.csv", "--aps", "COLATINA", "--desde", "30/02/2024"}
                                                                                              << false << 2 << "Data inválida em --desde: \"30/02/2024\"";
    // clang-format on
}

void TestBatchExport::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, stdoutFull);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // A fresh folder per row, so leftovers from one row cannot affect another.
    QTemporaryDir out;
    // Made before every run so that the folder-as-target rows have their folder, and so that the
    // entries checks below know the exact contents.
    QVERIFY(QDir(out.path()).mkdir(QStringLiteral("pasta")));
    // Placeholders are replaced within each string, so "{out}/relatorio.pdf" becomes a full path
    // inside the fresh folder.
    arguments.replaceInStrings(QStringLiteral("{ini}"), m_ini);
    arguments.replaceInStrings(QStringLiteral("{errada}"), m_wrongPasswordIni);
    arguments.replaceInStrings(QStringLiteral("{vazio}"), m_noTableIni);
    arguments.replaceInStrings(QStringLiteral("{out}"), out.path());
    RunSetup setup;
    // /dev/full accepts the open but fails every write, which is what the "standard output full"
    // row needs.
    if (stdoutFull)
        setup.stdoutFile = QStringLiteral("/dev/full");

    const ToolRun run = runTool(arguments, setup);
    // The status comes first, so a wrong path through the command shows as a status mismatch.
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // A failed run prints nothing on standard output, whatever the failure.
    QCOMPARE(run.out, QString());
    // Nothing new appears in the folder, and the subfolder stays empty, so a failed run leaves no
    // temporary or partial file.
    QCOMPARE(entries(out.path()), QStringList{QStringLiteral("pasta")});
    QCOMPARE(entries(out.filePath(QStringLiteral("pasta"))), QStringList());
}

void TestBatchExport::panelAndCsv_data()
{
    // Each row gives a period and, optionally, one area whose history the panel adds.
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("aps");

    // clang-format off
    QTest::newRow("March")                      << marchStart << marchEnd << "";
    QTest::newRow("March, COLATINA's history")  << marchStart << marchEnd << "COLATINA";
    // April includes the area without subscribers, which the panel and CSV must show rather than
    // fail on.
    QTest::newRow("April, an area without subscribers") << aprilStart << aprilEnd << "";
    // clang-format on
}

// The panel and the CSV of a period: every area, the same figures as the reports, and an
// area without subscribers shown without indicators instead of failing the run.
void TestBatchExport::panelAndCsv()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QString, aps);
    QTemporaryDir out;
    QStringList arguments = periodArguments(start, end);
    if (!aps.isEmpty())
        arguments << QStringLiteral("--aps") << aps;

    // The panel is written first, then the CSV with the same arguments to a second file in the
    // same folder.
    const QString pdf = out.filePath(QStringLiteral("painel.pdf"));
    ToolRun run = runTool(withIni(arguments + QStringList{QStringLiteral("--painel"), pdf}));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    // layoutText keeps the page layout, so the checks below only look for pieces of text.
    const QString text = PdfText::layoutText(pdf);
    // Even with --aps, the panel lists every area of the period.
    for (const QString& area : areas())
        QVERIFY2(text.contains(area), qPrintable(area));
    // Both goal labels are printed, the percent one and the per-thousand one.
    QVERIFY(text.contains(QStringLiteral("Meta 2%")));
    QVERIFY(text.contains(QStringLiteral("Meta 2‰")));
    // A history section appears exactly when an area was given.
    QCOMPARE(text.contains(QStringLiteral("Histórico: COLATINA")), !aps.isEmpty());

    const QString csv = out.filePath(QStringLiteral("painel.csv"));
    run = runTool(withIni(arguments + QStringList{QStringLiteral("--csv"), csv}));
    QCOMPARE(run.exitCode, 0);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The CSV starts with a UTF-8 byte order mark.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // Rows end in CRLF; skipping empty parts drops the empty piece after the final CRLF.
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Drops the header line.
    lines.removeFirst();
    // Every area ends with their totals; the one area named alone has none.
    if (aps.isEmpty())
        QVERIFY2(lines.takeLast().startsWith(QStringLiteral("Total;") + ddmmyyyy(start) + QLatin1Char(';')),
                 qPrintable(lines.join(QLatin1Char('\n'))));
    // failuresEmpty is needed for April, whose eleventh area would otherwise end the test here.
    const QList<RowSummary> summaries = programSummaries(start, end, QLocale(QStringLiteral("pt_BR")), true);
    // With an area given only its row stays, so the CSV holds that single line and no totals.
    QStringList expectedAreas;
    for (const RowSummary& row : summaries) {
        if (aps.isEmpty() || row.aps == aps)
            expectedAreas << row.aps;
    }
    // One CSV line per expected area, in the statement's order.
    QCOMPARE(lines.size(), expectedAreas.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(QLatin1Char(';'));
        QCOMPARE(fields[0], expectedAreas[i]);
        // The second field is the period's start date, dd/MM/yyyy.
        QCOMPARE(fields[1], ddmmyyyy(start));
        // IRS as the area's report prints it; none where the report cannot be made.
        const RowSummary& row = *std::find_if(summaries.begin(), summaries.end(),
                                              [&](const RowSummary& r) { return r.aps == fields[0]; });
        // The test reads the IRS at field 3 + 22 of the line.
        const QString irs = fields[3 + 22];
        // An area with no summary lines (April's eleventh) must have an empty IRS field.
        if (row.summary.lines.isEmpty())
            QCOMPARE(irs, QString());
        else
            QVERIFY2(row.summary.lines[5].startsWith(QStringLiteral("  - Índice: %1% - ").arg(irs)),
                     qPrintable(row.summary.lines[5] + QStringLiteral(" / ") + irs));
    }
}

void TestBatchExport::failureKeepsTheExistingFile_data()
{
    // Rows need no output option; the test appends --pdf with its own target.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");

    // clang-format off
    QTest::newRow("eleventh area cannot be composed") << QStringList{"--ini", "{ini}", "--inicio", "01/04/2024", "--termino", "30/04/2024"} << 5;
    QTest::newRow("login refused")                    << QStringList{"--ini", "{errada}", "--inicio", "01/03/2024", "--termino", "31/03/2024"} << 3;
    QTest::newRow("no rows")                          << QStringList{"--ini", "{ini}", "--inicio", "01/05/2024", "--termino", "31/05/2024"} << 4;
    // clang-format on
}

void TestBatchExport::failureKeepsTheExistingFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("relatorio.pdf"));
    // The earlier content, compared byte for byte after the run.
    const QByteArray before = "relatório do mês anterior";
    {
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(before);
    }
    // Only these two placeholders appear in the rows of this test.
    arguments.replaceInStrings(QStringLiteral("{ini}"), m_ini);
    arguments.replaceInStrings(QStringLiteral("{errada}"), m_wrongPasswordIni);

    // Appends --pdf to the fetched list, which is a copy owned by this slot.
    const ToolRun run = runTool(arguments << QStringLiteral("--pdf") << pdf);
    QCOMPARE(run.exitCode, exitCode);
    QFile after(pdf);
    QVERIFY(after.open(QIODevice::ReadOnly));
    // The earlier file is exactly as it was, whichever stage the run failed at.
    QCOMPARE(after.readAll(), before);
    // No temporary file is left beside it.
    QCOMPARE(entries(out.path()), QStringList{QStringLiteral("relatorio.pdf")});
}

void TestBatchExport::targetNotARegularFile_data()
{
    // Each row gives a target path, possibly with "{out}", and which settings file to use.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("ini");

    // With a login that would be refused, only a check made before connecting gives 6, and
    // the target is never in danger should that check be missing.
    // clang-format off
    QTest::newRow("FIFO")            << "{out}/fila"    << "{ini}";
    // A symbolic link to the FIFO: the link is followed and its FIFO is refused.
    QTest::newRow("link to a FIFO")  << "{out}/ligacao" << "{errada}";
    // A character device under a login that would be refused.
    QTest::newRow("device")          << "/dev/null"     << "{errada}";
    // clang-format on
}

void TestBatchExport::targetNotARegularFile()
{
    QFETCH(QString, target);
    QFETCH(QString, ini);
    QTemporaryDir out;
    // Made in every row, so the link row has both the FIFO and the link.
    const QString fifo = out.filePath(QStringLiteral("fila"));
    // 0600 makes a FIFO only the test user can open.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // QFile::link makes a symbolic link "ligacao" pointing at "fila".
    QVERIFY(QFile::link(fifo, out.filePath(QStringLiteral("ligacao"))));
    target.replace(QStringLiteral("{out}"), out.path());
    // Both placeholders are replaced in a chain; only one of them appears in any row.
    ini.replace(QStringLiteral("{ini}"), m_ini).replace(QStringLiteral("{errada}"), m_wrongPasswordIni);
    const QByteArray name = QFile::encodeName(target);
    // stat follows links, so for the link row this records the FIFO itself.
    struct stat before = {};
    QCOMPARE(::stat(name.constData(), &before), 0);

    // COLATINA alone keeps the run short, should the check fail and the report be drawn.
    const ToolRun run = runTool({"--ini", ini, "--inicio", "01/03/2024", "--termino", "31/03/2024", "--aps",
                                 "COLATINA", "--pdf", target});
    // Status 6 even under a refused login, which shows the target was checked before connecting.
    QCOMPARE(run.exitCode, 6);
    // The whole error output is this one line, with the target as given.
    QCOMPARE(
        run.err,
        QStringLiteral("Não foi possível gravar o arquivo \"%1\": não é um arquivo comum.\n").arg(target));
    QCOMPARE(run.out, QString());
    struct stat after = {};
    QCOMPARE(::stat(name.constData(), &after), 0);
    // The same type and the same inode afterwards: the target was neither replaced nor recreated.
    QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    QCOMPARE(after.st_ino, before.st_ino);
    // Still a FIFO or a character device, never a regular file.
    QVERIFY(S_ISFIFO(after.st_mode) || S_ISCHR(after.st_mode));
    // The link itself is still a link and was not replaced by a file.
    QVERIFY(QFileInfo(out.filePath(QStringLiteral("ligacao"))).isSymLink());
    // Nothing else was created beside them.
    QCOMPARE(entries(out.path()), (QStringList{QStringLiteral("fila"), QStringLiteral("ligacao")}));
}

// A link to a regular file is a regular file to write: the file it points to gets the
// report and the link stays.
void TestBatchExport::linkToAFileIsFollowed()
{
    QTemporaryDir out;
    // The real file, which the link will point to.
    const QString file = out.filePath(QStringLiteral("relatorio.pdf"));
    const QString link = out.filePath(QStringLiteral("atalho.pdf"));
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("relatório anterior");
    }
    // "atalho.pdf" points at the real file, and the command is given the link.
    QVERIFY(QFile::link(file, link));

    const ToolRun run = runTool(
        withIni(periodArguments(marchStart, marchEnd) + QStringList{"--aps", "COLATINA", "--pdf", link}));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    // The link is still a link after the run.
    QVERIFY(QFileInfo(link).isSymLink());
    // The report is read through the real file's own path.
    const QStringList pages = PdfText::pages(file);
    QCOMPARE(pages.size(), 1);
    // The one page names the area asked for.
    QCOMPARE(PdfText::simplifiedLines(pages[0]).value(0), QStringLiteral("COLATINA"));
    // Only the link and its file are in the folder, so the command wrote no file of its own beside
    // them.
    QCOMPARE(entries(out.path()),
             (QStringList{QStringLiteral("atalho.pdf"), QStringLiteral("relatorio.pdf")}));
}

// The disk fills up while the PDF is written: the message gives the system's reason, and
// the previous report is kept with no temporary file left beside it.
void TestBatchExport::failedWriteSaysWhy()
{
    QTemporaryDir out;
    // The earlier content below must survive a failed write.
    const QString pdf = out.filePath(QStringLiteral("relatorio.pdf"));
    const QByteArray before = "relatório do mês anterior";
    {
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(before);
    }
    RunSetup setup;
    // 16 KiB for every file the command writes. The twenty-page March report must exceed this for
    // the run to fail as expected.
    setup.fileSizeLimit = rlim_t{16} * 1024;

    const ToolRun run = runTool(
        withIni(periodArguments(marchStart, marchEnd) + QStringList{QStringLiteral("--pdf"), pdf}), setup);
    // A write refused by the size limit is reported with status 6.
    QCOMPARE(run.exitCode, 6);
    const QString prefix = QStringLiteral("Não foi possível gravar o arquivo \"%1\": ").arg(pdf);
    // The message is the prefix naming the file, the system's reason, then ".\n".
    QVERIFY2(run.err.startsWith(prefix) && run.err.endsWith(QStringLiteral(".\n")), qPrintable(run.err));
    // Takes what lies between the prefix and the final ".\n": chopped(2) drops those two
    // characters.
    const QString reason = run.err.mid(prefix.size()).chopped(2);
    // The reason must be one non-blank line.
    QVERIFY2(!reason.trimmed().isEmpty() && !reason.contains(u'\n'), qPrintable(run.err));
    QFile after(pdf);
    QVERIFY(after.open(QIODevice::ReadOnly));
    // The earlier report is intact and no temporary file remains, even though the limit stopped
    // the write midway.
    QCOMPARE(after.readAll(), before);
    QCOMPARE(entries(out.path()), QStringList{QStringLiteral("relatorio.pdf")});
}

void TestBatchExport::diskFillsMidway_data()
{
    // Each output that writes a file through the crowded CSV or PDF path.
    QTest::addColumn<QString>("option");
    QTest::newRow("csv") << "--csv";
    QTest::newRow("panel") << "--painel";
    // The per-area PDF reports of the 300 crowded rows.
    QTest::newRow("reports") << "--pdf";
}

// A real file system with room for half the output: status 6 with the reason, the earlier
// file kept, nothing left beside it.
void TestBatchExport::diskFillsMidway()
{
    QFETCH(QString, option);
    // A tmpfs of 2 MiB mounted for this test; a mount that is not permitted skips the row rather
    // than failing it.
    SmallDisk disk(qint64{2} * 1024 * 1024);
    if (disk.notPermitted())
        QSKIP("Mounting a small tmpfs is not permitted here");
    // Any other mount failure is a real failure and shows SmallDisk's error.
    QVERIFY2(disk.mounted(), qPrintable(disk.error()));
    // The crowded January 2030 period, with the option but no path yet; each run below appends its
    // own target.
    const QStringList arguments = withIni(periodArguments(crowdedStart, crowdedEnd)) << option;

    // A first run in an ordinary temporary folder learns how large the full output is.
    QTemporaryDir roomy;
    const QString whole = roomy.filePath(QStringLiteral("inteiro"));
    ToolRun run = runTool(QStringList(arguments) << whole);
    QCOMPARE(run.exitCode, 0);
    // The full output's size, half of which is left free on the small disk below.
    const qint64 size = QFileInfo(whole).size();

    // CSV for --csv; a PDF for the panel and the reports.
    const QString name =
        option == QStringLiteral("--csv") ? QStringLiteral("c.csv") : QStringLiteral("c.pdf");
    // The target lies on the small disk, so the earlier file and the new output share its space.
    const QString target = disk.filePath(name);
    const QByteArray before = "arquivo do mês anterior";
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The earlier file must be written whole before the disk is filled.
        QCOMPARE(old.write(before), before.size());
    }
    // leaveFree fills the disk with a file named "enchimento" until only half the output's size
    // remains.
    QVERIFY(disk.leaveFree(size / 2));
    run = runTool(QStringList(arguments) << target);
    QCOMPARE(run.exitCode, 6);
    // The message is built with the program's own message functions: the file could not be written
    // because the disk is full.
    QCOMPARE(run.err, core::messages::naoGravou(target, core::messages::discoCheio()) + ".\n");
    QFile after(target);
    QVERIFY(after.open(QIODevice::ReadOnly));
    // The earlier file's bytes are still there after the failed write.
    QCOMPARE(after.readAll(), before);
    // Only the earlier file and the filler remain on the disk.
    QCOMPARE(entries(QFileInfo(target).path()), (QStringList{name, QStringLiteral("enchimento")}));
}

void TestBatchExport::programFolder_data()
{
    // Whether libmariadb.so.3 is placed beside the copied command.
    QTest::addColumn<bool>("withLibrary");
    QTest::addColumn<int>("exitCode");

    // clang-format off
    QTest::newRow("settings and client library beside it") << true  << 0;
    // Without the library the run cannot connect and ends with status 3.
    QTest::newRow("no client library beside it")           << false << 3;
    // clang-format on
}

// Without --ini, the command reads pgmq.ini and loads the client library from its own
// folder, as the program does: a copy of it is run from a folder laid out that way.
void TestBatchExport::programFolder()
{
    QFETCH(bool, withLibrary);
    QFETCH(int, exitCode);
    QTemporaryDir folder;
    RunSetup setup;
    // A copy of the command in a folder of its own, so it looks beside itself for the settings and
    // the library.
    setup.program = folder.filePath(QStringLiteral("tramelia-relatorio"));
    QVERIFY(QFile::copy(toolPath(), setup.program));
    // The settings file is copied under the name the command looks for when no --ini is given.
    QVERIFY(QFile::copy(m_ini, folder.filePath(QStringLiteral("pgmq.ini"))));
    if (withLibrary)
        QVERIFY(
            QFile::link(testdb::systemClientLibrary(), folder.filePath(QStringLiteral("libmariadb.so.3"))));

    // No --ini, so pgmq.ini beside the copy is read.
    const ToolRun run =
        runTool(periodArguments(marchStart, marchEnd) + QStringList{"--aps", "COLATINA", "--texto"}, setup);
    QCOMPARE(run.exitCode, exitCode);
    // Success shows in the first line of the text report; failure is the connection message and
    // nothing more.
    if (exitCode == 0)
        QVERIFY2(run.out.startsWith(QStringLiteral("Período: 01/03/2024 a 31/03/2024\n")),
                 qPrintable(run.out));
    else
        QCOMPARE(run.err, conexaoFalhou + QLatin1Char('\n'));

    // The help's last line names the file read: the one in the command's folder.
    const ToolRun help = runTool({QStringLiteral("--help")}, setup);
    // The help succeeds in both rows, library or not.
    QCOMPARE(help.exitCode, 0);
    // The help's last line is the full path of the pgmq.ini beside the copy.
    QVERIFY2(help.out.endsWith(QStringLiteral("\nConfiguração: ") +
                               folder.filePath(QStringLiteral("pgmq.ini")) + QLatin1Char('\n')),
             qPrintable(help.out));
}

void TestBatchExport::settingsFileThatCannotBeUsed_data()
{
    QTest::addColumn<QByteArray>("ini"); // null: a folder stands where pgmq.ini should be
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("reason"); // before the connection's message; {ini} is the file

    // Valid settings for the test database, with no line ending after the password; the rows below
    // add their own.
    const QByteArray servidor = "[Servidor]\r\nHostName=localhost\r\nDatabase=" + database.toUtf8() +
                                "\r\nUser=root\r\nPassword=" + testdb::rootPassword().toUtf8();
    // UTF-16 little endian with a byte order mark.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    // The whole file, including its final CRLF, is written as UTF-16.
    const QByteArray asUnicode = utf16.encode(QString::fromUtf8(servidor + "\r\n"));
    // clang-format off
    QTest::newRow("saved as Unicode")    << asUnicode                                   << 0 << "";
    // The explicit length 7 keeps the NUL, which a plain C string would end at, so the password
    // holds a null character.
    QTest::newRow("NUL in the password") << servidor + QByteArray("\0lixo\r\n", 7)        << 3
                                         << "O valor de Password em \"{ini}\" contém um caractere nulo e não pode ser usado.";
    // A null QByteArray, told apart from an empty one by isNull, stands for a folder where the
    // file should be.
    QTest::newRow("folder in its place") << QByteArray()                                 << 3
                                         << "Não foi possível ler o arquivo de configuração \"{ini}\": ";
    // HostName holds only commas, so it names no server at all.
    QTest::newRow("commas for hosts")    << QByteArray("[Servidor]\r\nHostName=,,,\r\nUser=root\r\n") << 3
                                         << "HostName em \"{ini}\" não nomeia nenhum servidor.";
    // clang-format on
}

// Read from beside the command, as a scheduled run reads it: what cannot be used is named
// before the connection's own message, and a file saved as UTF-16 works.
void TestBatchExport::settingsFileThatCannotBeUsed()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, exitCode);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    RunSetup setup;
    setup.program = folder.filePath(QStringLiteral("tramelia-relatorio"));
    // A copy of the command in its own folder, beside which pgmq.ini is read.
    QVERIFY(QFile::copy(toolPath(), setup.program));
    // The library is present, so each failure comes from the settings file.
    QVERIFY(QFile::link(testdb::systemClientLibrary(), folder.filePath(QStringLiteral("libmariadb.so.3"))));
    const QString iniPath = folder.filePath(QStringLiteral("pgmq.ini"));
    // isNull, not isEmpty, selects the folder case.
    if (ini.isNull()) {
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("pgmq.ini")));
    } else {
        QFile file(iniPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The whole content must be written, or a UTF-16 or NUL row would test a cut-off file.
        QCOMPARE(file.write(ini), ini.size());
    }

    const ToolRun run =
        runTool(periodArguments(marchStart, marchEnd) + QStringList{"--aps", "COLATINA", "--texto"}, setup);
    QCOMPARE(run.exitCode, exitCode);
    // The UTF-16 row only has to produce the text report.
    if (exitCode == 0) {
        QVERIFY2(run.out.startsWith(QStringLiteral("Período: 01/03/2024 a 31/03/2024\n")),
                 qPrintable(run.out));
        return;
    }
    // The expected reason names the full path of the pgmq.ini beside the copy.
    reason.replace(QStringLiteral("{ini}"), iniPath);
    // Split on newlines, three pieces are expected: the reason line, the connection message, and
    // the empty string after the final newline.
    const QStringList lines = run.err.split(QLatin1Char('\n'));
    // The first line must start with the reason; for the folder row the system's own text follows
    // the colon.
    QVERIFY2(lines.size() == 3 && lines[0].startsWith(reason) && lines[0].size() > reason.size() - 1,
             qPrintable(run.err));
    // The last two pieces are the connection message and the empty remainder.
    QCOMPARE(lines.mid(lines.size() - 2), QStringList({conexaoFalhou, QString()}));
}

void TestBatchExport::progressOnATerminal()
{
    // Closes its descriptor when it goes out of scope, so every early return through a failed
    // QVERIFY closes it too.
    struct Descriptor
    {
        int fd = -1;
        ~Descriptor()
        {
            if (fd >= 0)
                ::close(fd);
        }
    };
    // Opens the master side of a new pseudo-terminal. O_NOCTTY keeps it from becoming the test's
    // controlling terminal.
    Descriptor terminal{posix_openpt(O_RDWR | O_NOCTTY)};
    QVERIFY(terminal.fd >= 0);
    // grantpt and unlockpt must both succeed before the slave side can be opened.
    QVERIFY(grantpt(terminal.fd) == 0 && unlockpt(terminal.fd) == 0);
    // The slave's device path, which becomes the command's error output.
    const QString deviceName = QString::fromLocal8Bit(ptsname(terminal.fd));
    // Held open here as well, so that what the command wrote is still there after it ends.
    const Descriptor device{::open(ptsname(terminal.fd), O_RDWR | O_NOCTTY)};
    // The test's own open of the slave keeps the command's output readable from the master after
    // the command has closed its copy.
    QVERIFY(device.fd >= 0);

    RunSetup setup;
    // The command sees a terminal on its error output, and the test expects a progress line for
    // each report there.
    setup.stderrFile = deviceName;
    // Text output goes to the pipe, so only progress reaches the terminal.
    const ToolRun run =
        runTool(withIni(periodArguments(marchStart, marchEnd) << QStringLiteral("--texto")), setup);
    QCOMPARE(run.exitCode, 0);

    // Non-blocking, so the read loop stops once the buffered output is drained instead of waiting
    // for more.
    QVERIFY(fcntl(terminal.fd, F_SETFL, O_NONBLOCK) == 0);
    QByteArray shown;
    std::array<char, 4096> buffer{};
    // Reads until read returns 0 or -1; an empty buffer gives -1 in this mode.
    for (ssize_t n; (n = ::read(terminal.fd, buffer.data(), buffer.size())) > 0;)
        shown.append(buffer.data(), n);
    QString expected;
    // One line per March area, for example "Relatório 1 de 20: " followed by the first area's
    // name.
    for (int i = 0; i < 20; ++i)
        expected += QStringLiteral("Relatório %1 de 20: %2\n").arg(i + 1).arg(areas()[i]);
    // Carriage returns are removed, since the terminal's output processing can turn "\n" into
    // "\r\n"; the lines are then compared as text.
    QCOMPARE(QString::fromUtf8(shown).remove(QLatin1Char('\r')), expected);
}

void TestBatchExport::helpAndVersion_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("printed");

    // Only the help's first line is checked, through startsWith.
    const QString usage = QStringLiteral(
        "Uso: tramelia-relatorio --inicio DD/MM/AAAA --termino DD/MM/AAAA [--aps NOME] [--ini ARQUIVO]\n");
    // clang-format off
    QTest::newRow("help")                      << QStringList{"--help"}                          << usage;
    // --help wins over an invalid date given before it.
    QTest::newRow("help among bad arguments")  << QStringList{"--inicio", "99/99/9999", "--help"} << usage;
    // TRAMELIA_VERSION is a string literal from core/Version.h, joined to the text at compile
    // time.
    QTest::newRow("version")                   << QStringList{"--versao"}                        << "tramelia-relatorio " TRAMELIA_VERSION "\n";
    // "--version" must print the same as "--versao".
    QTest::newRow("version, the usual name")   << QStringList{"--version"}                       << "tramelia-relatorio " TRAMELIA_VERSION "\n";
    // clang-format on
}

void TestBatchExport::helpAndVersion()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, printed);
    // No settings are needed for help or version.
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    // Only the start is compared, so the lines after the first can change freely.
    QVERIFY2(run.out.startsWith(printed), qPrintable(run.out));
}

void TestBatchExport::skippedHostsSaid_data()
{
    // HostName may list several entries separated by commas, each possibly with a port.
    QTest::addColumn<QString>("hostName");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");

    // clang-format off
    QTest::newRow("a later entry worked") << "nao-existe.invalid, 127.0.0.1:1, localhost:0, localhost" << 0
        << "Servidores ignorados em HostName: localhost:0 (porta inválida); nao-existe.invalid (nome não encontrado); "
           "127.0.0.1:1 (não respondeu)\n";
    // "[::1" lacks its closing bracket, so it is refused as an invalid address; with nothing
    // answering, the connection message follows.
    QTest::newRow("none answered")        << "127.0.0.1:1,[::1" << 3
        << "Servidores ignorados em HostName: [::1 (endereço inválido); 127.0.0.1:1 (não respondeu)\n"
           "A conexão com o servidor do PGMQ não foi realizada.\n";
    // One skipped entry is reported with the singular "Servidor ignorado".
    QTest::newRow("every entry bad")      << "localhost:99999" << 3
        << "Servidor ignorado em HostName: localhost:99999 (porta inválida)\n"
           "A conexão com o servidor do PGMQ não foi realizada.\n";
    // When the first entry connects, the unreachable second one is not reported at all.
    QTest::newRow("the first worked")     << "localhost,127.0.0.1:1" << 0 << "";
    // clang-format on
}

// Entries of HostName that were passed over are named on the error output, one line, also
// when a later entry worked.
void TestBatchExport::skippedHostsSaid()
{
    QFETCH(QString, hostName);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    // hosts.ini is rewritten for every row and holds only that row's HostName.
    const QString ini = writeIni(QStringLiteral("hosts.ini"), database, testdb::rootPassword(), hostName);
    QVERIFY(!ini.isEmpty());
    const ToolRun run =
        runTool(QStringList{QStringLiteral("--ini"), ini} + periodArguments(marchStart, marchEnd) +
                QStringList{QStringLiteral("--texto"), QStringLiteral("--aps"), QStringLiteral("VITORIA")});
    // The whole error output is compared, so the order and form of the skipped entries are fixed
    // too.
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.err, err);
    // Text is printed exactly when the run succeeded.
    QCOMPARE(run.out.isEmpty(), exitCode != 0);
}

void TestBatchExport::helpToAFullOutput_data()
{
    // Both the help and the version text go to standard output.
    QTest::addColumn<QString>("option");
    QTest::newRow("help") << QStringLiteral("--help");
    QTest::newRow("version") << QStringLiteral("--versao");
}

// Help that never reached its reader is a failure, said where it can still be read.
void TestBatchExport::helpToAFullOutput()
{
    QFETCH(QString, option);
    RunSetup setup;
    // Every write to /dev/full fails, so the help cannot be delivered.
    setup.stdoutFile = QStringLiteral("/dev/full");
    const ToolRun run = runTool({option}, setup);
    // Help or version that cannot be written ends with status 6 instead of 0.
    QCOMPARE(run.exitCode, 6);
    // The failure is reported on the error output, which still works.
    QCOMPARE(run.err, QStringLiteral("Não foi possível escrever na saída padrão.\n"));
}

void TestBatchExport::longArgumentIsCutInItsMessage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // An argument of 120000 characters, far beyond what a message may quote.
    const QString huge = QString(120000, u'x');
    const QString sixty = QString(60, u'y');
    const QString x58 = QString(58, u'x');
    // One character written as two UTF-16 units, a surrogate pair.
    const QString clef = QStringLiteral("𝄞"); // two UTF-16 units
    // A valid period and output, so only the added argument is wrong.
    const QStringList period = {"--inicio", "01/03/2024", "--termino", "31/03/2024", "--texto"};
    // clang-format off
    QTest::newRow("unknown option")      << period + QStringList{"--" + huge}
                                         << "Argumento desconhecido: \"--" + x58 + "…\"";
    // The date message quotes the first 60 characters, then an ellipsis and its usage hint.
    QTest::newRow("a date")              << QStringList{"--inicio", huge, "--termino", "31/03/2024", "--texto"}
                                         << "Data inválida em --inicio: \"" + huge.left(60) + "…\" (use DD/MM/AAAA, com um dia que exista)";
    // "/" plus 59 characters makes the quoted path 60 characters long before the ellipsis.
    QTest::newRow("settings file")       << period + QStringList{"--ini", "/" + huge}
                                         << "Arquivo de configuração não encontrado: \"/" + huge.left(59) + "…\"";
    // Exactly 60 characters are quoted whole, with no ellipsis.
    QTest::newRow("sixty, whole")        << period + QStringList{sixty}
                                         << "Argumento desconhecido: \"" + sixty + "\"";
    // 59 characters are followed by the clef's two units. Quoting 60 units would split the pair,
    // so the quote stops after 59.
    QTest::newRow("cut before a clef")   << period + QStringList{huge.left(59) + clef + huge}
                                         << "Argumento desconhecido: \"" + huge.left(59) + "…\"";
    // clang-format on
}

void TestBatchExport::longArgumentIsCutInItsMessage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const ToolRun run = runTool(arguments);
    // Every row is an argument error, and each message is followed by the hint to use --help.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, message + QStringLiteral("\nUse --help para ver como usar o comando.\n"));
}

void TestBatchExport::pagesFromTheCommandsFolder_data()
{
    QTest::addColumn<QString>("option");
    // Whether the pages' program is copied beside the command.
    QTest::addColumn<bool>("withPages"); // the pages' program beside the command
    QTest::addColumn<int>("exitCode");

    // clang-format off
    QTest::newRow("reports, pages' program there")  << "--pdf"    << true  << 0;
    QTest::newRow("panel, pages' program there")    << "--painel" << true  << 0;
    // Without the pages' program, the reports and the panel both fail with status 1.
    QTest::newRow("reports, pages' program absent") << "--pdf"    << false << 1;
    QTest::newRow("panel, pages' program absent")   << "--painel" << false << 1;
    // clang-format on
}

// The pages are drawn by a program of their own, looked for beside the command (where the
// package installs both): a copy of the command is run from a folder laid out that way,
// with or without it. Without it nothing is written and the user is told what to do.
void TestBatchExport::pagesFromTheCommandsFolder()
{
    QFETCH(QString, option);
    QFETCH(bool, withPages);
    QFETCH(int, exitCode);
    QTemporaryDir folder;
    RunSetup setup;
    setup.program = folder.filePath(QStringLiteral("tramelia-relatorio"));
    QVERIFY(QFile::copy(toolPath(), setup.program));
    // The client library is present in every row, so the only difference is the pages' program.
    QVERIFY(QFile::link(testdb::systemClientLibrary(), folder.filePath(QStringLiteral("libmariadb.so.3"))));
    // The pages' program is looked for at this path, beside the copied command.
    const QString pages = folder.filePath(pagesProgram);
    if (withPages)
        QVERIFY(QFile::copy(QFileInfo(toolPath()).dir().filePath(pagesProgram), pages));

    QTemporaryDir out;
    // The accented target name also checks UTF-8 paths here.
    const QString pdf = out.filePath(QStringLiteral("saída.pdf"));
    const ToolRun run = runTool(
        withIni(periodArguments(marchStart, marchEnd) + QStringList{"--aps", "COLATINA", option, pdf}),
        setup);
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode == 0) {
        // Drawn by the copied pages' program, the PDF carries the area's name.
        QCOMPARE(run.err, QString());
        QVERIFY(PdfText::layoutText(pdf).contains(QStringLiteral("COLATINA")));
        return;
    }
    // The message names the exact path looked for and tells the user to reinstall.
    QCOMPARE(run.err,
             QStringLiteral("Não foi possível desenhar as páginas: o programa \"%1\", que as desenha, "
                            "não foi encontrado ou não pode ser executado. Reinstale o Tramelia.\n")
                 .arg(pages));
    // No file at the target and nothing else in the output folder.
    QCOMPARE(entries(out.path()), QStringList());
}

void TestBatchExport::textAndCsvLoadNoGraphics_data()
{
    // The output arguments, where "{out}" stands for a fresh folder.
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("text") << QStringList{QStringLiteral("--texto")} << 0;
    // The CSV for the period, written to a file.
    QTest::newRow("CSV") << QStringList{QStringLiteral("--csv"), QStringLiteral("{out}/periodo.csv")} << 0;
    // March leaves counts empty: something to check.
    QTest::newRow("check") << QStringList{QStringLiteral("--conferencia")} << 7;
    // An area's history as CSV, limited by --desde, with exit 0 like the other file outputs.
    QTest::newRow("history CSV") << QStringList{QStringLiteral("--csv"),
                                                QStringLiteral("{out}/historico.csv"),
                                                QStringLiteral("--aps"),
                                                QStringLiteral("COLATINA"),
                                                QStringLiteral("--desde"),
                                                QStringLiteral("01/01/2024")}
                                 << 0;
}

// A text or CSV run, short and often scheduled, loads Qt Core and the client library but
// nothing that draws: loading those libraries took most of such a run. Told by the dynamic
// linker itself, so a library opened at run time counts too.
void TestBatchExport::textAndCsvLoadNoGraphics()
{
    QFETCH(QStringList, output);
    QFETCH(int, exitCode);
    // Holds the linker's logs and the output files of this run.
    QTemporaryDir out;
    output.replaceInStrings(QStringLiteral("{out}"), out.path());
    RunSetup setup;
    // LD_DEBUG=libs makes the glibc dynamic linker log how it looks for and initialises each
    // library, also those opened at run time.
    setup.environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    // The linker writes its log to this path with the process id appended, hence the "ld.*"
    // pattern below.
    setup.environment.insert(QStringLiteral("LD_DEBUG_OUTPUT"), out.filePath(QStringLiteral("ld")));
    // Standard output goes to a file, so the text and the check findings can be sized after the
    // run.
    setup.stdoutFile = out.filePath(QStringLiteral("saida.txt"));
    const ToolRun run = runTool(withIni(periodArguments(marchStart, marchEnd) + output), setup);
    // "check" ends with 7 because March leaves counts empty, so the check has findings.
    QCOMPARE(run.exitCode, exitCode);
    // With two or more elements, output[1] is the CSV path after placeholder replacement;
    // otherwise the output went to standard output.
    if (output.size() > 1)
        QVERIFY(QFileInfo(output[1]).size() > 0);
    else
        QVERIFY(QFileInfo(setup.stdoutFile).size() > 0);

    QStringList loaded;
    // A child process started by the command would log to a file of its own, and every such file
    // is read.
    for (const QString& name : QDir(out.path()).entryList({QStringLiteral("ld.*")}, QDir::Files)) {
        QFile log(out.filePath(name));
        QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
        for (const QString& line : QString::fromLocal8Bit(log.readAll()).split(QLatin1Char('\n'))) {
            // "calling init: " lines name each library whose initialiser ran.
            const qsizetype at = line.indexOf(QStringLiteral("calling init: "));
            if (at >= 0)
                loaded << QFileInfo(line.mid(at + 14)).fileName();
        }
    }
    // Matches by prefix, so any version suffix of a library still counts.
    const auto has = [&](const QString& prefix) {
        return std::any_of(loaded.cbegin(), loaded.cend(),
                           [&](const QString& l) { return l.startsWith(prefix); });
    };
    // Qt Core and the client library must have been loaded, which also shows that the log was read
    // at all.
    QVERIFY2(has(QStringLiteral("libQt6Core.")) && has(QStringLiteral("libmariadb.")),
             qPrintable(loaded.join(' ')));
    // None of the graphics, printing, GL or font libraries may be among those initialised.
    for (const char* graphics : {"libQt6Gui.", "libQt6Widgets.", "libQt6Charts.", "libQt6OpenGL.",
                                 "libQt6PrintSupport.", "libGL", "libEGL", "libfontconfig."})
        QVERIFY2(!has(QString::fromLatin1(graphics)), qPrintable(loaded.join(' ')));
}

// The change history as CSV: of the period (of one area of it), or of an area's whole
// history; what the command writes is what the program's own reader gives, newest first.
void TestBatchExport::changeHistory_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    // A WHERE condition on pgmq_historico that selects the records the CSV should hold, used to
    // count them on the server.
    QTest::addColumn<QString>("records"); // which records of the history, as a condition
    // The first area is the one whose March row changeHistory updates.
    const QString first = areas().first();
    const QStringList march = periodArguments(marchStart, marchEnd);
    // clang-format off
    QTest::newRow("period")          << march << 0 << QString()
        << "dt_inicio = '2024-03-01' AND dt_termino = '2024-03-31'";
    // The period and one area: only that area's March records.
    QTest::newRow("area of a period") << march + QStringList{"--aps", first} << 0 << QString()
        << QStringLiteral("dt_inicio = '2024-03-01' AND dt_termino = '2024-03-31' AND tx_aps = '%1'").arg(first);
    // No dates: the area's whole history.
    QTest::newRow("area's history")  << QStringList{"--aps", first} << 0 << QString()
        << QStringLiteral("tx_aps = '%1'").arg(first);
    // An area with no history gives status 4 and no file.
    QTest::newRow("nothing recorded") << QStringList{"--aps", "NENHUMA"} << 4
        << "Não há alterações registradas para o que foi pedido" << QString();
    // The name in lower case matches nothing, so area names are compared case for case.
    QTest::newRow("area in other letters") << QStringList{"--aps", first.toLower()} << 4
        << "Não há alterações registradas para o que foi pedido" << QString();
    // Without dates and without an area, the command asks for --inicio.
    QTest::newRow("neither dates nor area") << QStringList() << 2 << "Informe a opção --inicio DD/MM/AAAA" << QString();
    // --csv here with the --alteracoes added in changeHistory makes two outputs.
    QTest::newRow("two outputs")     << march + QStringList{"--csv", "x.csv"} << 2
        << "Use só uma saída: --pdf, --texto, --painel, --csv, --conferencia ou --alteracoes" << QString();
    // The empty database has no history, which the command reports with status 1 and a hint to
    // update the server.
    QTest::newRow("without the history") << QStringList{"--ini", "{vazio}", "--aps", first} << 1
        << "O histórico de alterações não está instalado neste servidor (tramelia-banco atualizar)" << QString();
    // clang-format on
}

void TestBatchExport::changeHistory()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QFETCH(QString, records);
    // A change of the first area's March row by someone named, after the rows were made.
    std::unique_ptr<db::Connection> connection;
    // A root connection to the test database, also used to read the expected records below.
    DB_TRY(connection = testdb::connectRoot(database));
    // The name is given before the reconnect and the update, and the newest record is then
    // expected to carry it.
    ChangeHistory::tellWho(*connection, QStringLiteral("ana@mesa1"));
    DB_TRY(connection->reconnect());
    // Runs for every data row, so nr_01 of that March row grows by one each time and the history
    // keeps growing. The expected records are read back from the server, not counted in advance.
    DB_TRY(connection->executePrepared(
        QStringLiteral(
            "UPDATE pgmq SET nr_01 = nr_01 + 1 WHERE tx_aps = ? AND dt_inicio = ? AND dt_termino = ?"),
        {areas().first(), marchStart, marchEnd}));

    QTemporaryDir out;
    const QString csv = out.filePath(QStringLiteral("alteracoes.csv"));
    // Only the "without the history" row names its own settings; every other row gets the good
    // ones through withIni.
    arguments.replaceInStrings(QStringLiteral("{vazio}"), m_noTableIni);
    if (!arguments.contains(QStringLiteral("--ini")))
        arguments = withIni(arguments);
    // The CSV output is always --alteracoes, added after any other output in the row.
    const ToolRun run = runTool(arguments + QStringList{QStringLiteral("--alteracoes"), csv});
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode != 0) {
        // On failure the error must contain the expected text, and no CSV may exist.
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
        QVERIFY(!QFile::exists(csv));
        return;
    }
    QCOMPARE(run.err, QString());
    QVector<ChangeRecord> expected;
    // The area's history is the default expectation.
    DB_TRY(expected = ChangeHistory::forArea(*connection, areas().first()));
    // Without --aps the period's records are expected instead.
    if (!arguments.contains(QStringLiteral("--aps")))
        DB_TRY(expected = ChangeHistory::forPeriod(*connection, marchStart, marchEnd));
    else if (arguments.contains(QStringLiteral("--inicio")))
        expected.removeIf(
            [](const ChangeRecord& r) { return r.inicio != marchStart || r.termino != marchEnd; });
    // The reader and the server agree on which records these are; the newest is the change.
    QCOMPARE(
        expected.size(),
        testdb::scalar(*connection, QStringLiteral("SELECT COUNT(*) FROM pgmq_historico WHERE ") + records)
            .toInt());
    // The newest record comes first: the change just made, with its author and column.
    QCOMPARE(expected.first().who, QStringLiteral("ana@mesa1"));
    QCOMPARE(expected.first().column, QStringLiteral("nr_01"));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is the byte order mark followed by exactly what the program's own CSV writer gives
    // for these records in pt_BR.
    QCOMPARE(file.readAll(),
             "\xEF\xBB\xBF" + ChangeHistory::csvText(expected, QLocale(QStringLiteral("pt_BR"))).toUtf8());
}

void TestBatchExport::checkBeforePublishing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // Each entry must equal one whole printed line, since lines.contains compares whole lines.
    QTest::addColumn<QStringList>("expected"); // lines, each the start of one printed line
    // The number of non-empty printed lines.
    QTest::addColumn<int>("lineCount");

    const QString since = QStringLiteral("desde 01/03/2024 a 31/03/2024 (mais de 3,00 vezes)");
    // clang-format off
    QTest::newRow("June, nothing to check") << periodArguments(QDate(2024, 6, 1), QDate(2024, 6, 30)) << 0 << QStringList{} << 0;
    // No subscribers, and every count the fixture leaves empty (16 of the 22).
    QTest::newRow("April, no subscribers")
        << periodArguments(aprilStart, aprilEnd) + QStringList{"--aps", "PARAIBA DO SUL"} << 7
        << QStringList{"PARAIBA DO SUL; Assinantes; Zero: os índices da área não podem ser calculados",
                       "PARAIBA DO SUL; ICCo: Prazo de 24h; Não informado (vazio)"} << 17;
    // IREDC 38 / 2900 per thousand in March, 1 / 500 in April; the same 16 counts empty.
    QTest::newRow("April, IREDC fell")
        << periodArguments(aprilStart, aprilEnd) + QStringList{"--aps", "VITORIA"} << 7
        << QStringList{"VITORIA; ICCo: Prazo de 24h; Não informado (vazio)"} << 17;
    // clang-format on
}

// --conferencia prints one finding a line, "area; field; why", and says by its exit status
// whether there was any.
void TestBatchExport::checkBeforePublishing()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, expected);
    QFETCH(int, lineCount);
    // --conferencia is added after the row's arguments and needs no file.
    const ToolRun run = runTool(withIni(arguments + QStringList{QStringLiteral("--conferencia")}));
    // Findings go to standard output only; the error output stays empty.
    QCOMPARE(run.err, QString());
    // 0 when nothing was found, 7 when there were findings.
    QCOMPARE(run.exitCode, exitCode);
    // Empty parts are skipped, so an empty output counts as zero lines.
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), lineCount);
    // Any output ends with a newline.
    QVERIFY(run.out.isEmpty() || run.out.endsWith(QLatin1Char('\n')));
    for (const QString& line : expected)
        QVERIFY2(lines.contains(line), qPrintable(run.out));
    // Every finding has exactly three fields: area, field and reason, separated by "; ".
    for (const QString& line : lines)
        QCOMPARE(line.split(QStringLiteral("; ")).size(), 3);
    // Only the VITORIA row also checks the fall of IREDC from March to April.
    if (QTest::currentDataTag() == QStringLiteral("April, IREDC fell"))
        QVERIFY2(lines.contains(QStringLiteral("VITORIA; IREDC; Passou de 13,10 para 2,00 desde 01/03/2024 a "
                                               "31/03/2024 (mais de 3,00 vezes)")),
                 qPrintable(run.out));
}

void TestBatchExport::historyCsvWithinDates_data()
{
    QTest::addColumn<QStringList>("range");
    // Each entry is "start;end", compared with the second and third fields of the CSV line.
    QTest::addColumn<QStringList>("periods"); // "start;end" of each line, oldest first

    // COLATINA has periods starting 01/03 (two: to 31/03 and to 30/04), 01/04 and 01/06.
    // clang-format off
    QTest::newRow("both ends on a start") << QStringList{"--desde", "01/03/2024", "--ate", "01/06/2024"}
        << QStringList{"01/03/2024;31/03/2024", "01/03/2024;30/04/2024", "01/04/2024;30/04/2024", "01/06/2024;30/06/2024"};
    // A range from 02/03 to 31/05 keeps only the April period. The 01/03–30/04 row is dropped
    // although it ends within the range, so a period is kept by its start date.
    QTest::newRow("a day past, a day short") << QStringList{"--desde", "02/03/2024", "--ate", "31/05/2024"}
        << QStringList{"01/04/2024;30/04/2024"};
    // Only an end: both periods starting on 01/03 are kept, the one ending 30/04 included.
    QTest::newRow("up to a day")  << QStringList{"--ate", "31/03/2024"} << QStringList{"01/03/2024;31/03/2024", "01/03/2024;30/04/2024"};
    // Only a start: June alone.
    QTest::newRow("from a day")   << QStringList{"--desde", "01/06/2024"} << QStringList{"01/06/2024;30/06/2024"};
    // Nothing in range: the CSV holds only its header.
    QTest::newRow("nothing in it") << QStringList{"--desde", "01/07/2024"} << QStringList{};
    // clang-format on
}

// --csv with --aps and a range writes the area's history within it, in the period CSV's
// form, every count read back as the server holds it.
void TestBatchExport::historyCsvWithinDates()
{
    QFETCH(QStringList, range);
    QFETCH(QStringList, periods);
    QTemporaryDir out;
    const QString periodCsv = out.filePath(QStringLiteral("periodo.csv"));
    const QString historyCsv = out.filePath(QStringLiteral("historico.csv"));
    // The period CSV gives the header that the history CSV must repeat.
    ToolRun run = runTool(withIni(periodArguments(marchStart, marchEnd) + QStringList{"--csv", periodCsv}));
    QCOMPARE(run.exitCode, 0);
    // The March period is given too, but with --aps and --csv the range decides which periods are
    // written.
    run = runTool(withIni(periodArguments(marchStart, marchEnd) +
                          QStringList{"--aps", "COLATINA", "--csv", historyCsv} + range));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // Returns an empty list when the file is missing or lacks the byte order mark, which makes the
    // check below fail.
    const auto linesOf = [](const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringList();
        const QByteArray bytes = file.readAll();
        if (!bytes.startsWith("\xEF\xBB\xBF"))
            return QStringList();
        // Lines end in CRLF; the empty piece after the last one is dropped.
        return QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    };
    const QStringList period = linesOf(periodCsv);
    const QStringList history = linesOf(historyCsv);
    QVERIFY(!period.isEmpty() && !history.isEmpty());
    // The same header line, so both CSVs have the same columns.
    QCOMPARE(history.first(), period.first());
    const QStringList header = period.first().split(QLatin1Char(';'));
    const qsizetype fieldCount = header.size();
    // The position of nr_desconexoes in the header, found rather than assumed.
    const qsizetype disconnections = header.indexOf(QStringLiteral("nr_desconexoes"));
    // Beyond the area and the two dates, so it is a count column.
    QVERIFY(disconnections > 3);
    // One line per expected period after the header.
    QCOMPARE(history.size() - 1, periods.size());
    auto connection = testdb::connectRoot(database);
    for (qsizetype i = 0; i < periods.size(); ++i) {
        const QStringList fields = history[i + 1].split(QLatin1Char(';'));
        // Every line has as many fields as the header.
        QCOMPARE(fields.size(), fieldCount);
        QCOMPARE(fields[0], QStringLiteral("COLATINA"));
        // The periods come oldest first, as listed in the data.
        QCOMPARE(fields[1] + QLatin1Char(';') + fields[2], periods[i]);
        // The last count of the table (nr_desconexoes, a column of its own) as stored.
        const QVariant stored = testdb::scalar(
            *connection,
            QStringLiteral("select nr_desconexoes from pgmq where tx_aps = 'COLATINA' and dt_inicio = "
                           "str_to_date('%1', '%d/%m/%Y') and dt_termino = str_to_date('%2', '%d/%m/%Y')")
                .arg(fields[1], fields[2]));
        // A NULL on the server is an empty field in the CSV; any other value must appear exactly
        // as the server gives it.
        QCOMPARE(fields[disconnections], stored.isNull() ? QString() : stored.toString());
    }
}

// The panel's printed history of the area keeps only the periods starting within the range.
void TestBatchExport::panelHistoryWithinDates()
{
    QTemporaryDir out;
    // Both runs write the same path; each returns the text of its own PDF, read before the next
    // run.
    const auto panelText = [&](const QStringList& range) {
        const QString pdf = out.filePath(QStringLiteral("painel.pdf"));
        const ToolRun run = runTool(withIni(periodArguments(QDate(2024, 6, 1), QDate(2024, 6, 30)) +
                                            QStringList{"--aps", "COLATINA", "--painel", pdf} + range));
        // A failed run gives an empty text, so the checks below fail.
        return run.exitCode == 0 && run.err.isEmpty() ? PdfText::layoutText(pdf) : QString();
    };
    // No range: the panel for June with COLATINA's whole history.
    const QString whole = panelText({});
    // From 02/03 to 30/04: the periods starting 01/03 are left out, April stays.
    const QString within = panelText({"--desde", "02/03/2024", "--ate", "30/04/2024"});
    QVERIFY(within.contains(QStringLiteral("Histórico: COLATINA")));
    const QString june = QStringLiteral("01/06/2024 a 30/06/2024");
    const QString march = QStringLiteral("01/03/2024 a 31/03/2024");
    const QString april = QStringLiteral("01/04/2024 a 30/04/2024");
    // Without a range, both the March and the April periods appear.
    QVERIFY2(whole.contains(march) && whole.contains(april), qPrintable(whole));
    // Within the range, March's period is gone and April's remains.
    QVERIFY2(!within.contains(march) && within.contains(april), qPrintable(within));
    // June is the panel's own period, named in its heading: once less, without its history line.
    QCOMPARE(within.count(june), whole.count(june) - 1);
}

QTEST_MAIN(TestBatchExport)

#include "TestBatchExport.moc"
