/*
 * Runs the administrator's command as a separate process against a private test server, then
 * checks what each action left behind by querying the server's information_schema and by
 * connecting through the program's own settings reader. initTestCase writes root's password to a
 * file in a temporary folder and opens the root connection that every check uses. init drops the
 * test database and login before each test, so every test starts from a server that has neither.
 * The helpers build the shared arguments and read back the login's rights, the recorded steps and
 * the index counts. The data-driven tests cover the schema steps from several starting tables and
 * the argument errors the command refuses before it creates anything.
 */
#include "config/IniFile.h"
#include "config/ServerSettings.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "tests/support/TestDb.h"
#include "tests/tools/banco/BancoRun.h"

#include <QDir>
#include <QFile>
#include <QMap>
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
    // Runs before every test function and before every data row, so each row of steps and refusals
    // also starts with no tst_banco database and no tst_banco login.
    void init();
    void instalarMakesWhatTheProgramNeedsAndNoMore();
    void instalarAgainKeepsDataAndPasswordAndTakesBackExtraRights();
    void novaSenhaReplacesThePassword();
    void atualizarNeedsAnInstalledDatabaseAndRestoresTheSchema();
    void steps_data();
    void steps();
    void stepsAgainChangeNothing();
    void verificar();
    void apararDeletesOnlyOlderRecords();
    void refusals_data();
    void refusals();

private:
    // Tests append to these arguments or edit them in place, so each option's value has to stay
    // right after its option.
    [[nodiscard]] QStringList admin() const;
    banco::Run instalar(const QStringList& extra = {});
    std::unique_ptr<db::Connection> connectAsProgram(const QString& iniLines);
    QString rights();
    QString stepsFolder(const QString& name, const QMap<QString, QByteArray>& extra);
    QString recorded();
    int indexCount(const QString& index);

    // Lives for the whole run and holds the password file and every steps folder that stepsFolder
    // makes, including the two made in initTestCase for refusals_data.
    QTemporaryDir m_dir;
    QString m_passwordFile;
    // Opened once in initTestCase. Every check of the server's state goes through this root
    // connection, so the checks do not depend on the rights of the login under test.
    std::unique_ptr<db::Connection> m_root;
};

namespace {

// The database and the login share one name. Several queries below write tst_banco literally
// instead of using these constants, so a change here has to be made in those queries too.
const QString database = QStringLiteral("tst_banco");
const QString login = QStringLiteral("tst_banco");
// Reads and writes the table; only reads the history, which the table's triggers write.
const QString programRights = QStringLiteral("USAGE|-|tst_banco.pgmq.INSERT,tst_banco.pgmq.SELECT,"
                                             "tst_banco.pgmq.UPDATE,tst_banco.pgmq_historico.SELECT");

// The test server's address as host:port. verificar matches it at the start of the command's first
// line, and one test appends a second address after it.
QString server()
{
    return QStringLiteral("127.0.0.1:%1").arg(testdb::port());
}

QString sourceDir()
{
    return qEnvironmentVariable("TRAMELIA_SOURCE_DIR");
}

// Returns empty bytes when the file cannot be opened, so a missing source step is written out as
// an empty file rather than reported.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Parses the command's standard output as ini bytes and reads one key from the Servidor section.
QString iniValue(const QString& lines, const QString& key)
{
    return IniFile::fromBytes(lines.toUtf8()).readString(QStringLiteral("Servidor"), key);
}

} // namespace

void TestBanco::initTestCase()
{
    // The command gets this file's path through --senha-arquivo in admin(). The password is
    // written with a trailing newline, as an administrator's file would have one.
    m_passwordFile = m_dir.filePath(QStringLiteral("senha"));
    QFile f(m_passwordFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(testdb::rootPassword().toUtf8() + "\n");
    f.close();
    m_root = testdb::connectRoot();
    // Folders of steps the command refuses before connecting.
    stepsFolder(QStringLiteral("mal-nomeado"), {{QStringLiteral("passo.sql"), "SELECT 1;"}});
    // mal-nomeado holds passo.sql beside the source steps. repetido adds 002-outro.sql, whose
    // number clashes with the source tree's 002-historico-index.sql; that is the exact pair the
    // "step number twice" row expects.
    stepsFolder(QStringLiteral("repetido"), {{QStringLiteral("002-outro.sql"), "SELECT 1;"}});
}

void TestBanco::init()
{
    // Both drops use IF EXISTS, so a test can start while nothing is installed. Dropping the login
    // also takes away any rights an earlier test granted it.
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
    // The extra arguments go after the shared ones, as with --nova-senha.
    return banco::run(QStringList{"instalar"} + admin() + extra);
}

// Through the program's own settings reader and connection.
std::unique_ptr<db::Connection> TestBanco::connectAsProgram(const QString& iniLines)
{
    auto c = std::make_unique<db::Connection>();
    c->setLibraryLocation(testdb::systemClientLibrary());
    // The settings come only from the lines passed in, so passing an earlier run's output connects
    // with that run's password.
    ServerSettings::fromIni(IniFile::fromBytes(iniLines.toUtf8())).applyTo(*c);
    // A refused login comes out of this call, which is why novaSenhaReplacesThePassword wraps it
    // in testdb::errorOf.
    c->connect();
    return c;
}

// Every right the login holds: global | on databases | on tables.
QString TestBanco::rights()
{
    // The grantee is quoted as information_schema writes it, for example 'tst_banco'@'%'.
    const QString grantee = QStringLiteral("'%1'@'%'").arg(login);
    // Each of the three parts is a comma list, or '-' when the login has nothing at that level,
    // and the parts are joined by '|'. A table right gets '+' when it is grantable. For a freshly
    // installed login this returns programRights: USAGE globally, nothing on databases, and four
    // table rights, none of them grantable.
    return testdb::scalar(
               *m_root, QStringLiteral(
                            "SELECT CONCAT("
                            " IFNULL((SELECT GROUP_CONCAT(PRIVILEGE_TYPE ORDER BY PRIVILEGE_TYPE)"
                            "  FROM information_schema.USER_PRIVILEGES WHERE GRANTEE = \"%1\"), '-'), '|',"
                            " IFNULL((SELECT GROUP_CONCAT(TABLE_SCHEMA, '.', PRIVILEGE_TYPE)"
                            "  FROM information_schema.SCHEMA_PRIVILEGES WHERE GRANTEE = \"%1\"), '-'), '|',"
                            " IFNULL((SELECT GROUP_CONCAT(TABLE_SCHEMA, '.', TABLE_NAME, '.', PRIVILEGE_TYPE,"
                            "   IF(IS_GRANTABLE = 'YES', '+', '') ORDER BY TABLE_NAME, PRIVILEGE_TYPE)"
                            "  FROM information_schema.TABLE_PRIVILEGES WHERE GRANTEE = \"%1\"), '-'))")
                            .arg(grantee))
        .toString();
}

// A folder of steps: the source tree's, and `extra` files beside them; its path.
QString TestBanco::stepsFolder(const QString& name, const QMap<QString, QByteArray>& extra)
{
    // mkdir fails quietly when the folder already exists, so a second call with the same name
    // reuses the folder and rewrites its files.
    QDir(m_dir.path()).mkdir(name);
    const QString folder = m_dir.filePath(name);
    QMap<QString, QByteArray> files = extra;
    const QDir source(sourceDir() + QStringLiteral("/sql"));
    // A source step whose file name matches an extra one replaces that extra file, so extra files
    // need names that the source tree does not use.
    for (const QString& step : source.entryList({QStringLiteral("*.sql")}, QDir::Files))
        files.insert(step, readAll(source.filePath(step)));
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile f(folder + QLatin1Char('/') + it.key());
        // A failed or short write aborts the whole run, so no test ever runs against a partly
        // written steps folder.
        if (!f.open(QIODevice::WriteOnly) || f.write(it.value()) != it.value().size())
            qFatal("Cannot write %s", qPrintable(f.fileName()));
    }
    return folder;
}

// The steps the database records, "number name" each, comma-separated.
QString TestBanco::recorded()
{
    // Steps come back in number order, with passo holding the number without the file name's
    // leading zeros, for example "1 pgmq,2 historico-index".
    return testdb::scalar(*m_root, QStringLiteral("SELECT GROUP_CONCAT(passo, ' ', nome ORDER BY passo)"
                                                  " FROM tst_banco.tramelia_esquema"))
        .toString();
}

int TestBanco::indexCount(const QString& index)
{
    // Counts distinct names because STATISTICS has one row per indexed column. The two-column
    // ix_pgmq_aps_inicio, for example, would otherwise count 2.
    return testdb::scalar(
               *m_root, QStringLiteral("SELECT COUNT(DISTINCT INDEX_NAME) FROM information_schema.STATISTICS"
                                       " WHERE TABLE_SCHEMA = 'tst_banco' AND TABLE_NAME = 'pgmq'"
                                       " AND INDEX_NAME = '%1'")
                            .arg(index))
        .toInt();
}

void TestBanco::instalarMakesWhatTheProgramNeedsAndNoMore()
{
    const banco::Run run = instalar();
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // Standard output is the settings alone, ready for pgmq.ini.
    QVERIFY2(run.out.startsWith(QStringLiteral("[Servidor]\nHostName=") + server() + QLatin1Char('\n')),
             qPrintable(run.out));
    // Database and User must be the values admin() passed with --banco and --usuario.
    QCOMPARE(iniValue(run.out, QStringLiteral("Database")), database);
    QCOMPARE(iniValue(run.out, QStringLiteral("User")), login);
    // The pattern is anchored at both ends, so the password must be exactly 24 letters or digits.
    QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{24}$"))
                .match(iniValue(run.out, QStringLiteral("Password")))
                .hasMatch());

    // Comparing the whole string makes any extra global, database or table right fail the test,
    // not only a missing one.
    QCOMPARE(rights(),
             programRights);
    // The table as the steps of sql/ make it, with its history index, every step recorded.
    QCOMPARE(indexCount(QStringLiteral("ix_pgmq_aps_historico")), 1);
    // Lists steps 1 to 4 of sql/. Adding a file there changes this string, the same string in
    // atualizarNeedsAnInstalledDatabaseAndRestoresTheSchema, and `all` in steps_data.
    QCOMPARE(recorded(), QStringLiteral("1 pgmq,2 historico-index,3 historico,4 periodo-termino-index"));

    // The program works with what it was given; anything beyond its rights is refused.
    std::unique_ptr<db::Connection> program;
    // Connects with the printed settings only, not with root's, so the statements below show that
    // the granted rights are enough.
    DB_TRY(program = connectAsProgram(run.out));
    DB_TRY(program->execute(QStringLiteral(
        "INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino) VALUES ('COLATINA', '2024-03-01', '2024-03-31')")));
    DB_TRY(program->execute(QStringLiteral("UPDATE pgmq SET nr_01 = 7 WHERE tx_aps = 'COLATINA'")));
    // Reading back 7 shows that both UPDATE and SELECT worked for the login.
    QCOMPARE(testdb::scalar(*program, QStringLiteral("SELECT nr_01 FROM pgmq")).toInt(), 7);
    // The triggers wrote the history with their owner's rights: the row made and the change.
    QCOMPARE(testdb::scalar(*program, QStringLiteral("SELECT GROUP_CONCAT(tp_operacao, tx_pessoa ORDER BY id)"
                                                     " FROM pgmq_historico"))
                 .toString(),
             QStringLiteral("Itst_banco@127.0.0.1,Utst_banco@127.0.0.1"));
    // Each statement goes beyond the four table rights: deleting rows, changing the schema,
    // reading another database, or writing or dropping the history and its trigger directly.
    for (const QString& refused :
         {QStringLiteral("DELETE FROM pgmq"), QStringLiteral("DROP TABLE pgmq"),
          QStringLiteral("CREATE TABLE outra (x INT)"), QStringLiteral("SELECT COUNT(*) FROM mysql.user"),
          QStringLiteral("DELETE FROM pgmq_historico"), QStringLiteral("UPDATE pgmq_historico SET tx_pessoa = 'x'"),
          QStringLiteral("INSERT INTO pgmq_historico (tx_pessoa) VALUES ('x')"),
          QStringLiteral("DROP TRIGGER pgmq_historico_alteracao")}) {
        // errorOf gives nothing when the statement is accepted, and the failure message then says
        // aceito. The check accepts either of two native codes for a refusal.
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
    // Root adds a row and two rights the program must not keep: DELETE on the table and SELECT on
    // another database.
    DB_TRY(m_root->execute(QStringLiteral("INSERT INTO tst_banco.pgmq (tx_aps, dt_inicio, dt_termino) VALUES "
                                          "('SERRA', '2024-03-01', '2024-03-31')")));
    DB_TRY(m_root->execute(QStringLiteral("GRANT DELETE ON tst_banco.pgmq TO '%1'@'%'").arg(login)));
    DB_TRY(m_root->execute(QStringLiteral("GRANT SELECT ON mysql.* TO '%1'@'%'").arg(login)));

    // The password from the environment this time.
    QStringList arguments = admin();
    // Removes --senha-arquivo together with the path after it, so the environment variable is the
    // only source of root's password.
    arguments.remove(arguments.indexOf(QStringLiteral("--senha-arquivo")), 2);
    QProcessEnvironment env;
    env.insert(QStringLiteral("TRAMELIA_BANCO_SENHA"), testdb::rootPassword());
    const banco::Run again = banco::run(QStringList{"instalar"} + arguments, env);
    QVERIFY2(again.exitCode == 0, qPrintable(again.err));
    // No password to hand out: the one given before still works.
    QCOMPARE(
        again.out,
        QStringLiteral("[Servidor]\nHostName=%1\nDatabase=%2\nUser=%3\n").arg(server(), database, login));
    // The second install takes back both extra rights.
    QCOMPARE(rights(),
             programRights);
    std::unique_ptr<db::Connection> program;
    // first.out carries the original password, so this connection shows the password was kept, and
    // reading SERRA shows the row was kept.
    DB_TRY(program = connectAsProgram(first.out));
    QCOMPARE(testdb::scalar(*program, QStringLiteral("SELECT tx_aps FROM pgmq")).toString(),
             QStringLiteral("SERRA"));
}

void TestBanco::novaSenhaReplacesThePassword()
{
    const banco::Run first = instalar();
    QVERIFY2(first.exitCode == 0, qPrintable(first.err));
    // --nova-senha is appended after the shared arguments and asks for the password to be
    // replaced.
    const banco::Run renewed = instalar({QStringLiteral("--nova-senha")});
    QVERIFY2(renewed.exitCode == 0, qPrintable(renewed.err));
    const QString password = iniValue(renewed.out, QStringLiteral("Password"));
    QVERIFY(!password.isEmpty());
    // The new password must differ from the first, and the first must then fail to log in.
    QVERIFY(password != iniValue(first.out, QStringLiteral("Password")));
    DB_TRY(connectAsProgram(renewed.out));
    const std::optional<AppError> old = testdb::errorOf([&] { connectAsProgram(first.out); });
    QVERIFY(old);
    QCOMPARE(old->nativeCode(), 1045u);
}

void TestBanco::atualizarNeedsAnInstalledDatabaseAndRestoresTheSchema()
{
    // Before any install, atualizar exits with 1 and points to instalar.
    const banco::Run missing = banco::run(QStringList{"atualizar"} + admin());
    QCOMPARE(missing.exitCode, 1);
    QVERIFY2(
        missing.err.contains(QStringLiteral("O banco tst_banco não existe: use tramelia-banco instalar.")),
        qPrintable(missing.err));

    // Installed by an earlier command: no record of the steps, and no history index.
    QCOMPARE(instalar().exitCode, 0);
    // Dropping the steps record and the history index, and adding an extra right, rebuilds a
    // database as an earlier command left it.
    DB_TRY(m_root->execute(QStringLiteral("DROP TABLE tst_banco.tramelia_esquema")));
    DB_TRY(m_root->execute(QStringLiteral("DROP INDEX ix_pgmq_aps_historico ON tst_banco.pgmq")));
    DB_TRY(m_root->execute(QStringLiteral("GRANT DELETE ON tst_banco.pgmq TO '%1'@'%'").arg(login)));
    const banco::Run run = banco::run(QStringList{"atualizar"} + admin());
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // Unlike instalar, atualizar prints nothing on standard output.
    QCOMPARE(run.out, QString());
    // The index, the record of all four steps and the exact rights must all come back, so the
    // extra DELETE is taken back as well.
    QCOMPARE(indexCount(QStringLiteral("ix_pgmq_aps_historico")), 1);
    QCOMPARE(recorded(), QStringLiteral("1 pgmq,2 historico-index,3 historico,4 periodo-termino-index"));
    QCOMPARE(rights(),
             programRights);
}

namespace {

// The single file of earlier builds, as it made the table: step 1 and step 2 in one.
const char* const singleFile = "single file";
// The table from before the history index, with the index it had then.
const char* const beforeHistoryIndex = "before the history index";

// A trigger step as the change history will have one: its body of several statements
// between DELIMITER lines of the mariadb client.
const QByteArray triggerStep = R"(CREATE TABLE IF NOT EXISTS pgmq_log (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, pgmq_id INT NOT NULL, nr_01 INT NULL) ENGINE=InnoDB;
DELIMITER //
CREATE OR REPLACE TRIGGER pgmq_log_update AFTER UPDATE ON pgmq FOR EACH ROW
BEGIN
  IF NOT (OLD.nr_01 <=> NEW.nr_01) THEN
    INSERT INTO pgmq_log (pgmq_id, nr_01) VALUES (OLD.id, OLD.nr_01);
  END IF;
END//
DELIMITER ;
)";

} // namespace

// From each starting point the pending steps are applied in order and recorded, and the
// rows stay; a failing step stops the command with the server's error, recording nothing
// for it and keeping the steps before it recorded.
void TestBanco::steps_data()
{
    // start names the state built before the run, and an empty start means nothing is built. steps
    // is the folder given to --passos, said is text the error output must contain, and record is
    // the expected recorded() string.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("record");
    const QString sql = sourceDir() + QStringLiteral("/sql");
    // gatilho holds the source steps plus a trigger step numbered 901, which comes after every
    // source step.
    const QString trigger =
        stepsFolder(QStringLiteral("gatilho"), {{QStringLiteral("901-gatilho.sql"), triggerStep}});
    const QString broken = stepsFolder(
        QStringLiteral("quebrado"),
        {{QStringLiteral("901-gatilho.sql"), triggerStep},
         {QStringLiteral("902-quebrado.sql"), "ALTER TABLE pgmq ADD COLUMN IF NOT EXISTS nr_novo INT NULL;\n"
                                              "ALTER TABLE pgmq ADD COLUMN nr_outro INTEIRO;\n"}});
    // All four source steps recorded. Every row ends with these four recorded, and the last two
    // rows also record 901.
    const QString all = QStringLiteral("1 pgmq,2 historico-index,3 historico,4 periodo-termino-index");
    // clang-format off
    QTest::newRow("empty server")      << QString()          << sql     << 0 << "passo 003-historico aplicado"       << all;
    QTest::newRow("old single file")   << singleFile         << sql     << 0 << "passo 001-pgmq aplicado"            << all;
    QTest::newRow("before the index")  << beforeHistoryIndex << sql     << 0 << "passo 003-historico aplicado"       << all;
    QTest::newRow("trigger step")      << singleFile         << trigger << 0 << "passo 901-gatilho aplicado"         << all + ",901 gatilho";
    // Expects exit code 1 with the server's error quoted, line number included. 901 stays recorded
    // and 902 is not recorded.
    QTest::newRow("failing step")      << singleFile         << broken  << 1
        << "O passo 902-quebrado.sql do esquema falhou e não foi registrado: ERROR 4161 (HY000) at line 2: Unknown data type: 'INTEIRO'"
        << all + ",901 gatilho";
    // clang-format on
}

void TestBanco::steps()
{
    QFETCH(QString, start);
    QFETCH(QString, steps);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QFETCH(QString, record);
    const QString rows =
        QStringLiteral("INSERT INTO tst_banco.pgmq (tx_aps, dt_inicio, dt_termino, nr_01) VALUES "
                       "('SERRA', '2024-03-01', '2024-03-31', 1), ('VITORIA', '2024-03-01', "
                       "'2024-03-31', 2)");
    // With an empty start there is no database at all, so the command creates it and the table
    // ends with no rows.
    if (!start.isEmpty()) {
        DB_TRY(m_root->execute(QStringLiteral("CREATE DATABASE tst_banco")));
        DB_TRY(m_root->execute(QStringLiteral("USE tst_banco")));
        // The statements of the steps, run as the old file ran them, one by one.
        QByteArray old = readAll(sourceDir() + QStringLiteral("/sql/001-pgmq.sql"));
        // singleFile adds step 2's own statements. beforeHistoryIndex instead adds the older index
        // on (tx_aps, dt_inicio), which must be gone once the steps have run.
        old += start == QLatin1String(singleFile)
                   ? readAll(sourceDir() + QStringLiteral("/sql/002-historico-index.sql"))
                   : QByteArray("CREATE INDEX ix_pgmq_aps_inicio ON pgmq (tx_aps, dt_inicio);");
        QString statement;
        // A statement ends at a line ending in ';', and lines starting with -- are skipped. A
        // statement may span several lines, but a body that needs DELIMITER, like triggerStep,
        // could not be split this way.
        for (const QString& line : QString::fromUtf8(old).split(QLatin1Char('\n'))) {
            if (line.trimmed().startsWith(QStringLiteral("--")))
                continue;
            statement += line + QLatin1Char('\n');
            if (line.trimmed().endsWith(QLatin1Char(';'))) {
                DB_TRY(m_root->execute(statement));
                statement.clear();
            }
        }
        // Two rows with nr_01 set to 1 and 2. The trigger check later relies on SERRA's 1.
        DB_TRY(m_root->execute(rows));
    }

    // esquema runs the steps of the given folder against admin()'s database.
    const QStringList arguments = QStringList{"esquema", "--passos", steps} + admin();
    const banco::Run run = banco::run(arguments);
    // The error output goes into the failure message, so a wrong exit code shows the reason.
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.err));
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    // esquema writes only to standard error, whether it succeeds or fails.
    QCOMPARE(run.out, QString());
    QCOMPARE(recorded(), record);
    // Every row kept, and the indexes as the steps make them.
    QCOMPARE(testdb::scalar(*m_root, QStringLiteral("SELECT COUNT(*) FROM tst_banco.pgmq")).toInt(),
             start.isEmpty() ? 0 : 2);
    // Whatever the start, the history index exists once and the older index is gone.
    QCOMPARE(indexCount(QStringLiteral("ix_pgmq_aps_historico")), 1);
    QCOMPARE(indexCount(QStringLiteral("ix_pgmq_aps_inicio")), 0);

    // Only rows whose folder held the trigger step.
    if (record.contains(QStringLiteral("gatilho"))) {
        // The trigger's body ran whole: one change of nr_01 logged, one change of nothing not.
        DB_TRY(
            m_root->execute(QStringLiteral("UPDATE tst_banco.pgmq SET nr_01 = 10 WHERE tx_aps = 'SERRA'")));
        DB_TRY(
            m_root->execute(QStringLiteral("UPDATE tst_banco.pgmq SET nr_02_a = 3 WHERE tx_aps = 'SERRA'")));
        // Only the first update changes nr_01, so pgmq_log holds one row with the old value 1. The
        // second update leaves nr_01 as it was, and the trigger's IF skips it.
        QCOMPARE(testdb::scalar(*m_root, QStringLiteral("SELECT GROUP_CONCAT(nr_01) FROM tst_banco.pgmq_log"))
                     .toString(),
                 QStringLiteral("1"));
    }
    // Only the failing row, whose folder still has 902 unapplied.
    if (exitCode != 0) {
        // What verificar says of it.
        const banco::Run check = banco::run(QStringList{"verificar", "--passos", steps} + admin());
        // verificar names the unapplied step and points to atualizar.
        QVERIFY2(check.out.contains(
                     QStringLiteral("Esquema de tst_banco: faltam os passos 902-quebrado (use atualizar)\n")),
                 qPrintable(check.out));
    }
}

// Run again on a database that has every step, the command changes nothing: the table's
// definition and the record, down to the time each step was applied, stay as they were.
void TestBanco::stepsAgainChangeNothing()
{
    const QStringList arguments = QStringList{"esquema"} + admin();
    // The first run applies every step to an empty server.
    QCOMPARE(banco::run(arguments).exitCode, 0);
    // Column 1 of SHOW CREATE TABLE holds the definition. Adding each step's aplicado_em means any
    // step applied again would change the string through its new time.
    const auto state = [this] {
        db::Query table(*m_root);
        table.setSql(QStringLiteral("SHOW CREATE TABLE tst_banco.pgmq"));
        table.open();
        return table.value(0, 1).toString() +
               testdb::scalar(*m_root,
                              QStringLiteral("SELECT GROUP_CONCAT(passo, nome, aplicado_em ORDER BY passo)"
                                             " FROM tst_banco.tramelia_esquema"))
                   .toString();
    };
    QString before;
    DB_TRY(before = state());
    const banco::Run again = banco::run(arguments);
    QVERIFY2(again.exitCode == 0, qPrintable(again.err));
    QVERIFY2(again.err.contains(QStringLiteral("Esquema de tst_banco: em dia, nenhum passo a aplicar.")),
             qPrintable(again.err));
    QString after;
    DB_TRY(after = state());
    QCOMPARE(after, before);
}

// A plain server: each server's line, then what the program needs on it.
void TestBanco::verificar()
{
    // Port 1 on the local host serves as a server that does not answer.
    const QString down = QStringLiteral("127.0.0.1:1");
    QStringList arguments = QStringList{"verificar"} + admin();

    // Before instalar, verificar exits with 1 and reports both the table and the login as missing.
    banco::Run run = banco::run(arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.contains(QStringLiteral("Tabela tst_banco.pgmq: não existe (use instalar)\n")),
             qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("Login 'tst_banco'@'%': não existe (use instalar)\n")),
             qPrintable(run.out));

    QCOMPARE(instalar().exitCode, 0);
    run = banco::run(arguments);
    QCOMPARE(run.exitCode, 0);
    // SkipEmptyParts drops the empty piece after the final newline, so a size of 4 means exactly
    // four reports.
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    // The version part allows any suffix after 10.11 up to the next whitespace.
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^127\\.0\\.0\\.1:\\d+: responde; MariaDB 10\\.11\\S*; servidor único"))
                 .match(lines[0])
                 .hasMatch(),
             qPrintable(lines[0]));
    QCOMPARE(lines[1], QStringLiteral("Tabela tst_banco.pgmq: existe"));
    // The 4 here matches the four files of sql/.
    QCOMPARE(lines[2], QStringLiteral("Esquema de tst_banco: todos os 4 passos aplicados"));
    QCOMPARE(lines[3], QStringLiteral("Login 'tst_banco'@'%': só SELECT, INSERT e UPDATE em tst_banco.pgmq e SELECT em "
                                 "tst_banco.pgmq_historico"));
    // A plain server is no cluster: nothing about bringing a group back.
    QVERIFY(!run.out.contains(QStringLiteral("galera_new_cluster")));

    // A server of the list that is not there fails the check and is named.
    arguments[arguments.indexOf(server())] = server() + QLatin1Char(',') + down;
    // --servidor now holds a comma list of the working server and the down one. The one down
    // server is enough to make the check exit with 1.
    run = banco::run(arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.contains(down + QStringLiteral(": não responde (ERROR 2002")), qPrintable(run.out));
}

// Records older than the years kept go, oldest first, and nothing else; without the history
// the command says what to run.
void TestBanco::apararDeletesOnlyOlderRecords()
{
    const QStringList arguments = QStringList{"aparar"} + admin();
    // Before instalar there is no history, so aparar exits with 1 and names atualizar.
    const banco::Run before = banco::run(arguments);
    QCOMPARE(before.exitCode, 1);
    QVERIFY2(before.err.contains(QStringLiteral("O banco tst_banco não tem o histórico de alterações: use "
                                                "tramelia-banco atualizar.")),
             qPrintable(before.err));

    QCOMPARE(instalar().exitCode, 0);
    // Six records: the insert and five changes, then aged by hand (as an administrator can).
    DB_TRY(m_root->execute(QStringLiteral("INSERT INTO tst_banco.pgmq (tx_aps, dt_inicio, dt_termino) VALUES "
                                          "('SERRA', '2024-03-01', '2024-03-31')")));
    // On the freshly created table the insert writes history id 1, and each of the five updates
    // writes one more, ids 2 to 6.
    for (int i = 1; i <= 5; ++i)
        DB_TRY(m_root->execute(QStringLiteral("UPDATE tst_banco.pgmq SET nr_01 = %1").arg(i)));
    // clang-format off
    DB_TRY(m_root->execute(QStringLiteral(
        "UPDATE tst_banco.pgmq_historico SET dt_alteracao = CASE id"
        " WHEN 1 THEN NOW(6) - INTERVAL 10 YEAR WHEN 2 THEN NOW(6) - INTERVAL 5 YEAR - INTERVAL 1 DAY"
        " WHEN 3 THEN NOW(6) - INTERVAL 5 YEAR + INTERVAL 1 DAY WHEN 4 THEN NOW(6) - INTERVAL 2 YEAR"
        " ELSE dt_alteracao END")));
    // clang-format on
    const auto left = [this] {
        // Ids still in the history, in order, for example "3,4,5,6".
        return testdb::scalar(*m_root, QStringLiteral("SELECT GROUP_CONCAT(id ORDER BY id) FROM tst_banco.pgmq_historico"))
            .toString();
    };

    // With the default of five years kept, id 1 (ten years back) and id 2 (five years and a day
    // back) are deleted. Id 3, one day inside the limit, stays, so two records go.
    banco::Run run = banco::run(arguments);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.startsWith(QStringLiteral("Histórico de tst_banco: 2 registro(s) anteriores a ")), qPrintable(run.out));
    QVERIFY2(run.out.endsWith(QStringLiteral("apagado(s); ficam os dos últimos 5 ano(s).\n")), qPrintable(run.out));
    QCOMPARE(left(), QStringLiteral("3,4,5,6"));
    // With one year kept, ids 3 and 4 (about five and two years back) go as well. Only 5 and 6
    // remain, which keep their real times.
    run = banco::run(arguments + QStringList{"--manter-anos", "1"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(left(), QStringLiteral("5,6"));
    // Trimming deletes only from the history: the table still holds nr_01 = 5 from the last
    // update.
    QCOMPARE(testdb::scalar(*m_root, QStringLiteral("SELECT nr_01 FROM tst_banco.pgmq")).toInt(), 5);
}

void TestBanco::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    // The real port, used by the row that should reach the server and be refused.
    const QString port = QString::number(testdb::port());
    // clang-format off
    QTest::newRow("no action")       << QStringList{"--banco", "x"}                     << 2 << "Informe a ação: instalar, atualizar, esquema, verificar ou aparar";
    QTest::newRow("two actions")     << QStringList{"instalar", "verificar"}            << 2 << "Informe uma só ação";
    QTest::newRow("unknown option")  << QStringList{"instalar", "--senha", "x"}         << 2 << "Argumento desconhecido: \"--senha\"";
    QTest::newRow("name with ;")     << QStringList{"instalar", "--banco", "a;b"}       << 2 << "Nome de banco inválido: \"a;b\"";
    QTest::newRow("login with '")    << QStringList{"instalar", "--usuario", "a'b"}     << 2 << "Nome de login inválido";
    QTest::newRow("port 0")          << QStringList{"verificar", "--servidor", "h:0"}   << 2 << "Porta inválida em \"h:0\"";
    QTest::newRow("port not a number") << QStringList{"verificar", "--servidor", "h:x"} << 2 << "Porta inválida em \"h:x\"";
    QTest::newRow("no password file") << QStringList{"instalar", "--senha-arquivo", "/nao/existe"} << 2 << "Arquivo de senha não encontrado";
    QTest::newRow("keep 0 years")    << QStringList{"aparar", "--manter-anos", "0"}     << 2 << "Número de anos inválido em --manter-anos: \"0\"";
    QTest::newRow("keep x years")    << QStringList{"aparar", "--manter-anos", "x"}     << 2 << "Número de anos inválido em --manter-anos: \"x\"";
    QTest::newRow("no steps folder") << QStringList{"esquema", "--passos", "/nao/existe"} << 2 << "Pasta de passos não encontrada: \"/nao/existe\"";
    // The steps folders made in initTestCase, which already exist when these rows are built.
    QTest::newRow("step misnamed")   << QStringList{"esquema", "--passos", m_dir.filePath("mal-nomeado")} << 1 << "fora do padrão NNN-nome.sql";
    QTest::newRow("step number twice") << QStringList{"esquema", "--passos", m_dir.filePath("repetido")} << 1 << "Dois passos do esquema com o número 002: 002-historico-index.sql e 002-outro.sql";
    QTest::newRow("no server")       << QStringList{"instalar", "--servidor", "127.0.0.1:1"} << 3 << "127.0.0.1:1: não responde (ERROR 2002";
    // This row passes no --senha-arquivo, so the password comes from refusals' environment, which
    // is wrong. The real port lets the server answer and refuse it.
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
    // A wrong password in the environment, so a row that passes its argument checks still cannot
    // act as root.
    env.insert(QStringLiteral("TRAMELIA_BANCO_SENHA"), QStringLiteral("errada"));
    // A row's own --banco comes after this one, and the last one given counts.
    const banco::Run run = banco::run(QStringList{"--banco", database} + arguments, env);
    // The error output must contain said, and standard output must stay empty in every row.
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    // init dropped tst_banco before the row, so finding none now shows that the refused command
    // created nothing.
    QCOMPARE(testdb::scalar(*m_root, QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA"
                                                    " WHERE SCHEMA_NAME = 'tst_banco'"))
                 .toInt(),
             0);
}

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(TestBanco)
#include "TestBanco.moc"
