/*
 * Runs the password-hashing command as a child process and checks what it prints and how it exits.
 * runTool writes the given bytes to the tool's standard input, closes it, waits up to a minute and
 * collects the exit code and both output streams into a ToolRun. Accepted input must give exactly
 * one line that, placed under an [Acesso] header, AccessPassword reads back and verifies. Refused
 * input must exit 1 with nothing on stdout, and unknown arguments must exit 2. initTestCase must
 * pass first, because every run finds the tool through an environment variable.
 */
#include "config/AccessPassword.h"
#include "config/IniFile.h"

#include <QProcess>
#include <QTest>

namespace {

// Gives an empty path when the environment variable is unset or empty; initTestCase stops the
// suite in that case rather than leave each run to fail on its own.
QString toolPath()
{
    const QString dir = qEnvironmentVariable("TRAMELIA_BIN_DIR");
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/tramelia-senha");
}

struct ToolRun
{
    // Stays -1 when the process fails to start, times out or does not exit normally, so no test
    // expecting 0, 1 or 2 can pass by accident.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// When stdoutFile is given, the child's standard output goes to that file instead of the pipe, and
// run.out stays empty.
ToolRun runTool(const QByteArray& input, const QStringList& arguments = {}, const QString& stdoutFile = {})
{
    QProcess tool;
    if (!stdoutFile.isEmpty())
        tool.setStandardOutputFile(stdoutFile);
    tool.start(toolPath(), arguments);
    ToolRun run;
    if (!tool.waitForStarted())
        return run;
    tool.write(input);
    // Closing stdin gives the tool end of input right after `input`; a tool reading to the end
    // would otherwise block until the 60-second wait runs out.
    tool.closeWriteChannel();
    // The exit code of a process that crashed or timed out is not used, so exitCode keeps -1.
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = tool.exitCode();
    run.out = tool.readAllStandardOutput();
    run.err = tool.readAllStandardError();
    return run;
}

} // namespace

// tramelia-senha run as a process, as staff run it: the line it prints is one the program
// accepts, and it fails loudly rather than print nothing.
class TestPasswordTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hashFromTool_data();
    void hashFromTool();
    void toolRefusesUnusableLine_data();
    void toolRefusesUnusableLine();
    void toolFailsWhenOutputIsLost();
    void toolHelp_data();
    void toolHelp();
    void toolRefusesUnknownArguments_data();
    void toolRefusesUnknownArguments();
};

void TestPasswordTool::initTestCase()
{
    QVERIFY2(!toolPath().isEmpty(), "TRAMELIA_BIN_DIR is not set");
}

void TestPasswordTool::hashFromTool_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("line")                << QByteArray("s3nha-Ação\n")          << QStringLiteral("s3nha-Ação");
    // Only the first line is hashed: "\r\n" counts as its line ending and "outra" is ignored.
    // Without any line ending the whole input, surrounding blanks included, is the password.
    QTest::newRow("windows line ending") << QByteArray("s3nha\r\noutra\n")      << QStringLiteral("s3nha");
    QTest::newRow("no line ending")      << QByteArray(" s3nha ")               << QStringLiteral(" s3nha ");
    // clang-format on
}

void TestPasswordTool::hashFromTool()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);

    const ToolRun run = runTool(input);
    QCOMPARE(run.exitCode, 0);
    // The prefix fixes the scheme name and the 600000 iteration count; on failure the message
    // shows what was printed.
    QVERIFY2(run.out.startsWith("Senha=pbkdf2-sha256$600000$"), run.out.constData());
    QVERIFY(run.out.endsWith('\n'));
    QCOMPARE(run.out.count('\n'), 1);

    // The section header turns the printed line into a complete ini file, so the hash is read
    // exactly as the program reads its configuration.
    const AccessPassword password = AccessPassword::fromIni(IniFile::fromBytes("[Acesso]\n" + run.out));
    QVERIFY(password.verify(expected));
    QVERIFY(!password.verify(expected.trimmed() + u'x'));
    // A trailing carriage return makes a different password, so the check at 92 cannot pass by
    // stripping it.
    QVERIFY(!password.verify(expected + u'\r'));
}

void TestPasswordTool::toolRefusesUnusableLine_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");

    const QString empty = QStringLiteral("A senha não pode ser vazia.");
    const QString nul = QStringLiteral("A senha não pode conter o caractere nulo.");
    const QString notText = QStringLiteral("A senha contém bytes que não formam um texto válido.");
    // clang-format off
    QTest::newRow("nothing")             << QByteArray()                            << empty;
    // Only the first line counts: an empty first line is refused even though "segunda" follows.
    QTest::newRow("empty line")          << QByteArray("\nsegunda\n")               << empty;
    QTest::newRow("empty CRLF line")     << QByteArray("\r\n")                       << empty;
    // No one could type these in the password dialog: the hash would lock everyone out.
    QTest::newRow("NUL inside")          << QByteArray("s3n\0ha\n", 7)              << nul;
    QTest::newRow("NUL alone")           << QByteArray("\0\n", 2)                   << nul;
    // Each row giving notText holds bytes that are not valid UTF-8.
    QTest::newRow("Latin-1 byte")        << QByteArray("s\xE9nha\n")                << notText;
    QTest::newRow("cut sequence at end") << QByteArray("senha\xC3\n")               << notText;
    QTest::newRow("overlong slash")      << QByteArray("a\xC0\xAF" "b\n")          << notText;
    QTest::newRow("surrogate in UTF-8")  << QByteArray("a\xED\xA0\x80" "b\n")      << notText;
    // clang-format on
}

void TestPasswordTool::toolRefusesUnusableLine()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, message);

    const ToolRun run = runTool(input);
    // Exit code 1 with an empty stdout, so no partial line can be copied into a configuration;
    // stderr holds just the message and one newline.
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(QString::fromUtf8(run.err), message + QLatin1Char('\n'));
}

// A hash line that never reached its reader is a failure, not a success.
void TestPasswordTool::toolFailsWhenOutputIsLost()
{
    // Writes to /dev/full fail, so the hash of a valid input cannot be written; the tool must
    // report that and exit 1 instead of exiting 0.
    const ToolRun run = runTool("s3nha\ns3nha\n", {}, QStringLiteral("/dev/full"));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(QString::fromUtf8(run.err), QStringLiteral("Não foi possível escrever na saída padrão.\n"));
}

void TestPasswordTool::toolHelp_data()
{
    QTest::addColumn<QString>("option");

    QTest::newRow("long") << QStringLiteral("--help");
    QTest::newRow("short") << QStringLiteral("-h");
}

void TestPasswordTool::toolHelp()
{
    QFETCH(QString, option);

    // Input is supplied but the help option wins: usage is printed and nothing is read.
    const ToolRun run = runTool("s3nha\n", {option});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith("Uso: tramelia-senha"), run.out.constData());
    // No iteration marker in the output shows that no hash line was printed along with the help.
    QVERIFY(!run.out.contains("$600000$"));
    QCOMPARE(run.err, QByteArray());
}

void TestPasswordTool::toolRefusesUnknownArguments_data()
{
    QTest::addColumn<QStringList>("arguments");

    // clang-format off
    QTest::newRow("unknown option")     << QStringList{"--bogus"};
    QTest::newRow("short option")       << QStringList{"-x"};
    QTest::newRow("a word")             << QStringList{"senha"};
    QTest::newRow("empty argument")     << QStringList{""};
    // Only the first unknown argument is named in the message, as the check at 181 expects.
    QTest::newRow("two unknown")        << QStringList{"--bogus", "--outra"};
    // clang-format on
}

// Nothing is read and nothing hashed: the usage says how the command is called.
void TestPasswordTool::toolRefusesUnknownArguments()
{
    QFETCH(QStringList, arguments);

    const ToolRun run = runTool("s3nha\n", arguments);
    // Exit code 2 separates a usage error from a refused password, which exits with 1.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    const QString err = QString::fromUtf8(run.err);
    const QString first =
        QStringLiteral("Argumento desconhecido: \"%1\"\nUso: tramelia-senha\n").arg(arguments[0]);
    QVERIFY2(err.startsWith(first), qPrintable(err));
    QVERIFY(err.contains(QStringLiteral("-h, --help")));
}

QTEST_GUILESS_MAIN(TestPasswordTool)
#include "TestPasswordTool.moc"
