#include "config/AccessPassword.h"
#include "config/IniFile.h"

#include <QProcess>
#include <QTest>

namespace {

QString toolPath()
{
    const QString dir = qEnvironmentVariable("TRAMELIA_BIN_DIR");
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/tramelia-senha");
}

struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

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
    tool.closeWriteChannel();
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
    void toolRefusesEmpty_data();
    void toolRefusesEmpty();
    void toolFailsWhenOutputIsLost();
    void toolHelp_data();
    void toolHelp();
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
    QVERIFY2(run.out.startsWith("Senha=pbkdf2-sha256$600000$"), run.out.constData());
    QVERIFY(run.out.endsWith('\n'));
    QCOMPARE(run.out.count('\n'), 1);

    const AccessPassword password = AccessPassword::fromIni(IniFile::fromBytes("[Acesso]\n" + run.out));
    QVERIFY(password.verify(expected));
    QVERIFY(!password.verify(expected.trimmed() + u'x'));
    QVERIFY(!password.verify(expected + u'\r'));
}

void TestPasswordTool::toolRefusesEmpty_data()
{
    QTest::addColumn<QByteArray>("input");

    // clang-format off
    QTest::newRow("nothing")          << QByteArray();
    QTest::newRow("empty line")       << QByteArray("\nsegunda\n");
    QTest::newRow("empty CRLF line")  << QByteArray("\r\n");
    // clang-format on
}

void TestPasswordTool::toolRefusesEmpty()
{
    QFETCH(QByteArray, input);

    const ToolRun run = runTool(input);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(QString::fromUtf8(run.err).trimmed(), QStringLiteral("A senha não pode ser vazia."));
}

// A hash line that never reached its reader is a failure, not a success.
void TestPasswordTool::toolFailsWhenOutputIsLost()
{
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

    const ToolRun run = runTool("s3nha\n", {option});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith("Uso: tramelia-senha"), run.out.constData());
    QVERIFY(!run.out.contains("$600000$"));
    QCOMPARE(run.err, QByteArray());
}

QTEST_GUILESS_MAIN(TestPasswordTool)
#include "TestPasswordTool.moc"
