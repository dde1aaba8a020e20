#include "config/IniFile.h"
#include "config/ServerSettings.h"
#include "db/Connection.h"
#include "tests/support/TestDb.h"
#include "tests/tools/banco/BancoRun.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The administrator's command against an empty private server: what `instalar` creates is
// exactly what the program needs, the lines it prints connect the program, and running it
// again changes nothing that works.
class TestBanco : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void instalarMakesWhatTheProgramNeedsAndNoMore();
    void instalarAgainKeepsDataAndPasswordAndTakesBackExtraRights();
    void novaSenhaReplacesThePassword();
    void atualizarNeedsAnInstalledDatabaseAndRestoresTheSchema();
    void verificar();
    void refusals_data();
    void refusals();

private:
    [[nodiscard]] QStringList admin() const;
    banco::Run instalar(const QStringList& extra = {});
    std::unique_ptr<db::Connection> connectAsProgram(const QString& iniLines);
    QString rights();

    QTemporaryDir m_dir;
    QString m_passwordFile;
    std::unique_ptr<db::Connection> m_root;
};

namespace {

const QString database = QStringLiteral("tst_banco");
const QString login = QStringLiteral("tst_banco");

QString server()
{
    return QStringLiteral("127.0.0.1:%1").arg(testdb::port());
}

QString iniValue(const QString& lines, const QString& key)
{
    return IniFile::fromBytes(lines.toUtf8()).readString(QStringLiteral("Servidor"), key);
}

} // namespace

void TestBanco::initTestCase()
{
    m_passwordFile = m_dir.filePath(QStringLiteral("senha"));
    QFile f(m_passwordFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(testdb::rootPassword().toUtf8() + "\n");
    f.close();
    m_root = testdb::connectRoot();
}

void TestBanco::init()
{
    DB_TRY(m_root->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database)));
    DB_TRY(m_root->execute(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(login)));
}

// Root over TCP, its password read from a file.
QStringList TestBanco::admin() const
{
    return {"--servidor",   server(),  "--admin", "root",      "--senha-arquivo",
            m_passwordFile, "--banco", database,  "--usuario", login};
}

banco::Run TestBanco::instalar(const QStringList& extra)
{
    return banco::run(QStringList{"instalar"} + admin() + extra);
}

// Through the program's own settings reader and connection.
std::unique_ptr<db::Connection> TestBanco::connectAsProgram(const QString& iniLines)
{
    auto c = std::make_unique<db::Connection>();
    c->setLibraryLocation(testdb::systemClientLibrary());
    ServerSettings::fromIni(IniFile::fromBytes(iniLines.toUtf8())).applyTo(*c);
    c->connect();
    return c;
}

// Every right the login holds: global | on databases | on tables.
QString TestBanco::rights()
{
    const QString grantee = QStringLiteral("'%1'@'%'").arg(login);
    return testdb::scalar(
               *m_root, QStringLiteral(
                            "SELECT CONCAT("
                            " IFNULL((SELECT GROUP_CONCAT(PRIVILEGE_TYPE ORDER BY PRIVILEGE_TYPE)"
                            "  FROM information_schema.USER_PRIVILEGES WHERE GRANTEE = \"%1\"), '-'), '|',"
                            " IFNULL((SELECT GROUP_CONCAT(TABLE_SCHEMA, '.', PRIVILEGE_TYPE)"
                            "  FROM information_schema.SCHEMA_PRIVILEGES WHERE GRANTEE = \"%1\"), '-'), '|',"
                            " IFNULL((SELECT GROUP_CONCAT(TABLE_SCHEMA, '.', TABLE_NAME, '.', PRIVILEGE_TYPE,"
                            "   IF(IS_GRANTABLE = 'YES', '+', '') ORDER BY PRIVILEGE_TYPE)"
                            "  FROM information_schema.TABLE_PRIVILEGES WHERE GRANTEE = \"%1\"), '-'))")
                            .arg(grantee))
        .toString();
}

void TestBanco::instalarMakesWhatTheProgramNeedsAndNoMore()
{
    const banco::Run run = instalar();
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // Standard output is the settings alone, ready for pgmq.ini.
    QVERIFY2(run.out.startsWith(QStringLiteral("[Servidor]\nHostName=") + server() + QLatin1Char('\n')),
             qPrintable(run.out));
    QCOMPARE(iniValue(run.out, QStringLiteral("Database")), database);
    QCOMPARE(iniValue(run.out, QStringLiteral("User")), login);
    QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{24}$"))
                .match(iniValue(run.out, QStringLiteral("Password")))
                .hasMatch());

    QCOMPARE(rights(),
             QStringLiteral("USAGE|-|tst_banco.pgmq.INSERT,tst_banco.pgmq.SELECT,tst_banco.pgmq.UPDATE"));
    // The table as sql/pgmq.sql makes it, with its history index.
    QCOMPARE(
        testdb::scalar(*m_root,
                       QStringLiteral("SELECT COUNT(DISTINCT INDEX_NAME) FROM information_schema.STATISTICS"
                                      " WHERE TABLE_SCHEMA = 'tst_banco' AND TABLE_NAME = 'pgmq'"
                                      " AND INDEX_NAME = 'ix_pgmq_aps_historico'"))
            .toInt(),
        1);

    // The program works with what it was given; anything beyond its rights is refused.
    std::unique_ptr<db::Connection> program;
    DB_TRY(program = connectAsProgram(run.out));
    DB_TRY(program->execute(QStringLiteral(
        "INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino) VALUES ('COLATINA', '2024-03-01', '2024-03-31')")));
    DB_TRY(program->execute(QStringLiteral("UPDATE pgmq SET nr_01 = 7 WHERE tx_aps = 'COLATINA'")));
    QCOMPARE(testdb::scalar(*program, QStringLiteral("SELECT nr_01 FROM pgmq")).toInt(), 7);
    for (const QString& refused :
         {QStringLiteral("DELETE FROM pgmq"), QStringLiteral("DROP TABLE pgmq"),
          QStringLiteral("CREATE TABLE outra (x INT)"), QStringLiteral("SELECT COUNT(*) FROM mysql.user")}) {
        const std::optional<AppError> error = testdb::errorOf([&] { program->execute(refused); });
        QVERIFY2(
            error && (error->nativeCode() == 1142 || error->nativeCode() == 1044),
            qPrintable(refused + QStringLiteral(": ") + (error ? error->text() : QStringLiteral("aceito"))));
    }
}

void TestBanco::instalarAgainKeepsDataAndPasswordAndTakesBackExtraRights()
{
    const banco::Run first = instalar();
    QVERIFY2(first.exitCode == 0, qPrintable(first.err));
    DB_TRY(m_root->execute(QStringLiteral("INSERT INTO tst_banco.pgmq (tx_aps, dt_inicio, dt_termino) VALUES "
                                          "('SERRA', '2024-03-01', '2024-03-31')")));
    DB_TRY(m_root->execute(QStringLiteral("GRANT DELETE ON tst_banco.pgmq TO '%1'@'%'").arg(login)));
    DB_TRY(m_root->execute(QStringLiteral("GRANT SELECT ON mysql.* TO '%1'@'%'").arg(login)));

    // The password from the environment this time.
    QStringList arguments = admin();
    arguments.remove(arguments.indexOf(QStringLiteral("--senha-arquivo")), 2);
    QProcessEnvironment env;
    env.insert(QStringLiteral("TRAMELIA_BANCO_SENHA"), testdb::rootPassword());
    const banco::Run again = banco::run(QStringList{"instalar"} + arguments, env);
    QVERIFY2(again.exitCode == 0, qPrintable(again.err));
    // No password to hand out: the one given before still works.
    QCOMPARE(
        again.out,
        QStringLiteral("[Servidor]\nHostName=%1\nDatabase=%2\nUser=%3\n").arg(server(), database, login));
    QCOMPARE(rights(),
             QStringLiteral("USAGE|-|tst_banco.pgmq.INSERT,tst_banco.pgmq.SELECT,tst_banco.pgmq.UPDATE"));
    std::unique_ptr<db::Connection> program;
    DB_TRY(program = connectAsProgram(first.out));
    QCOMPARE(testdb::scalar(*program, QStringLiteral("SELECT tx_aps FROM pgmq")).toString(),
             QStringLiteral("SERRA"));
}

void TestBanco::novaSenhaReplacesThePassword()
{
    const banco::Run first = instalar();
    QVERIFY2(first.exitCode == 0, qPrintable(first.err));
    const banco::Run renewed = instalar({QStringLiteral("--nova-senha")});
    QVERIFY2(renewed.exitCode == 0, qPrintable(renewed.err));
    const QString password = iniValue(renewed.out, QStringLiteral("Password"));
    QVERIFY(!password.isEmpty());
    QVERIFY(password != iniValue(first.out, QStringLiteral("Password")));
    DB_TRY(connectAsProgram(renewed.out));
    const std::optional<AppError> old = testdb::errorOf([&] { connectAsProgram(first.out); });
    QVERIFY(old);
    QCOMPARE(old->nativeCode(), 1045u);
}

void TestBanco::atualizarNeedsAnInstalledDatabaseAndRestoresTheSchema()
{
    const banco::Run missing = banco::run(QStringList{"atualizar"} + admin());
    QCOMPARE(missing.exitCode, 1);
    QVERIFY2(
        missing.err.contains(QStringLiteral("O banco tst_banco não existe: use tramelia-banco instalar.")),
        qPrintable(missing.err));

    QCOMPARE(instalar().exitCode, 0);
    DB_TRY(m_root->execute(QStringLiteral("DROP INDEX ix_pgmq_aps_historico ON tst_banco.pgmq")));
    DB_TRY(m_root->execute(QStringLiteral("GRANT DELETE ON tst_banco.pgmq TO '%1'@'%'").arg(login)));
    const banco::Run run = banco::run(QStringList{"atualizar"} + admin());
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QCOMPARE(
        testdb::scalar(*m_root,
                       QStringLiteral("SELECT COUNT(DISTINCT INDEX_NAME) FROM information_schema.STATISTICS"
                                      " WHERE TABLE_SCHEMA = 'tst_banco' AND TABLE_NAME = 'pgmq'"
                                      " AND INDEX_NAME = 'ix_pgmq_aps_historico'"))
            .toInt(),
        1);
    QCOMPARE(rights(),
             QStringLiteral("USAGE|-|tst_banco.pgmq.INSERT,tst_banco.pgmq.SELECT,tst_banco.pgmq.UPDATE"));
}

// A plain server: each server's line, then what the program needs on it.
void TestBanco::verificar()
{
    const QString down = QStringLiteral("127.0.0.1:1");
    QStringList arguments = QStringList{"verificar"} + admin();

    banco::Run run = banco::run(arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.contains(QStringLiteral("Tabela tst_banco.pgmq: não existe (use instalar)\n")),
             qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("Login 'tst_banco'@'%': não existe (use instalar)\n")),
             qPrintable(run.out));

    QCOMPARE(instalar().exitCode, 0);
    run = banco::run(arguments);
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^127\\.0\\.0\\.1:\\d+: responde; MariaDB 10\\.11\\S*; servidor único"))
                 .match(lines[0])
                 .hasMatch(),
             qPrintable(lines[0]));
    QCOMPARE(lines[1], QStringLiteral("Tabela tst_banco.pgmq: existe"));
    QCOMPARE(lines[2], QStringLiteral("Login 'tst_banco'@'%': só SELECT, INSERT e UPDATE em tst_banco.pgmq"));
    // A plain server is no cluster: nothing about bringing a group back.
    QVERIFY(!run.out.contains(QStringLiteral("galera_new_cluster")));

    // A server of the list that is not there fails the check and is named.
    arguments[arguments.indexOf(server())] = server() + QLatin1Char(',') + down;
    run = banco::run(arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.contains(down + QStringLiteral(": não responde (ERROR 2002")), qPrintable(run.out));
}

void TestBanco::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    const QString port = QString::number(testdb::port());
    // clang-format off
    QTest::newRow("no action")       << QStringList{"--banco", "x"}                     << 2 << "Informe a ação: instalar, atualizar ou verificar";
    QTest::newRow("two actions")     << QStringList{"instalar", "verificar"}            << 2 << "Informe uma só ação";
    QTest::newRow("unknown option")  << QStringList{"instalar", "--senha", "x"}         << 2 << "Argumento desconhecido: \"--senha\"";
    QTest::newRow("name with ;")     << QStringList{"instalar", "--banco", "a;b"}       << 2 << "Nome de banco inválido: \"a;b\"";
    QTest::newRow("login with '")    << QStringList{"instalar", "--usuario", "a'b"}     << 2 << "Nome de login inválido";
    QTest::newRow("port 0")          << QStringList{"verificar", "--servidor", "h:0"}   << 2 << "Porta inválida em \"h:0\"";
    QTest::newRow("port not a number") << QStringList{"verificar", "--servidor", "h:x"} << 2 << "Porta inválida em \"h:x\"";
    QTest::newRow("no password file") << QStringList{"instalar", "--senha-arquivo", "/nao/existe"} << 2 << "Arquivo de senha não encontrado";
    QTest::newRow("no server")       << QStringList{"instalar", "--servidor", "127.0.0.1:1"} << 3 << "127.0.0.1:1: não responde (ERROR 2002";
    QTest::newRow("wrong password")  << QStringList{"instalar", "--servidor", "127.0.0.1:" + port, "--admin", "root"} << 1 << "responde, mas: ERROR 1045";
    // clang-format on
}

// Nothing is done: no database, no login.
void TestBanco::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QProcessEnvironment env;
    env.insert(QStringLiteral("TRAMELIA_BANCO_SENHA"), QStringLiteral("errada"));
    // A row's own --banco comes after this one, and the last one given counts.
    const banco::Run run = banco::run(QStringList{"--banco", database} + arguments, env);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QCOMPARE(testdb::scalar(*m_root, QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA"
                                                    " WHERE SCHEMA_NAME = 'tst_banco'"))
                 .toInt(),
             0);
}

QTEST_GUILESS_MAIN(TestBanco)
#include "TestBanco.moc"
