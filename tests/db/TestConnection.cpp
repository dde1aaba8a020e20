/*
 * Tests the database connection and its error texts against a real server. `db::errorFor` is
 * checked on its own, turning a server or client error number and text into a Portuguese message,
 * a kind and details. The connection tests cover failed connects by cause, a port forcing TCP,
 * lists of host entries with the skipped ones reported, and reconnecting after the server drops
 * the connection. All connections go through the test support helpers; `initTestCase` recreates
 * the `tst_connection` database once for the whole class.
 */
#include "db/Connection.h"
#include "db/Query.h"
#include "db/ServerErrors.h"
#include "tests/support/TestDb.h"

#include <QTest>

// Lets the expected error kind be a column of the data-driven tests.
Q_DECLARE_METATYPE(AppError::Kind)

namespace db {
// Lets `QCOMPARE` print a mismatched list of skipped hosts as `{entry, reason}` pairs.
char* toString(const SkippedHost& s)
{
    return QTest::toString(QStringLiteral("{%1, %2}").arg(s.entry, s.reason));
}
} // namespace db

namespace {

// Connects as root to the test database through `host`.
void connectTo(db::Connection& c, const QString& host, const QString& password = testdb::rootPassword())
{
    // Library, user and database are fixed, so callers only vary the host list and the password.
    c.setLibraryLocation(testdb::systemClientLibrary());
    c.setHostName(host);
    c.setUser(QStringLiteral("root"));
    c.setPassword(password);
    c.setDatabase(QStringLiteral("tst_connection"));
    c.connect();
}

} // namespace

// The connection against the real server: the causes of a failed connect, and a connection
// that the server drops.
class TestConnection : public QObject
{
    Q_OBJECT

private slots:
    // Recreated once, so every connect that names `tst_connection` finds an empty database.
    void initTestCase() { DB_TRY(testdb::recreateDatabase(QStringLiteral("tst_connection"))); }

    // Each common failure told as its cause and what to do, in Portuguese, with its number;
    // the server's or client library's own words only in the details.
    void errorTexts_data()
    {
        QTest::addColumn<unsigned>("number");
        QTest::addColumn<QString>("serverText");
        QTest::addColumn<QString>("start");
        // clang-format off
        QTest::newRow("2002") << 2002u << "Can't connect to local server through socket '/run/x.sock' (111)" << "O servidor do banco de dados não responde.";
        QTest::newRow("2003") << 2003u << "Can't connect to server on 'db1' (111)"           << "O servidor do banco de dados não responde.";
        QTest::newRow("2005") << 2005u << "Unknown server host 'db9' (-2)"                   << "O nome do servidor do banco de dados não foi encontrado";
        QTest::newRow("2006") << 2006u << "Server has gone away"                             << "A conexão com o servidor do banco de dados foi perdida.";
        QTest::newRow("2013") << 2013u << "Lost connection to server during query (110)"     << "A conexão com o servidor do banco de dados foi perdida.";
        QTest::newRow("1045") << 1045u << "Access denied for user 'x'@'localhost'"           << "O servidor do banco de dados recusou o acesso";
        QTest::newRow("1049") << 1049u << "Unknown database 'pgmq'"                          << "O banco de dados informado em pgmq.ini não existe";
        QTest::newRow("1205") << 1205u << "Lock wait timeout exceeded; try restarting transaction" << "Os registros estão bloqueados por outro usuário";
        QTest::newRow("1290") << 1290u << "The MariaDB server is running with the --read-only option" << "O servidor do banco de dados está aceitando apenas consultas";
        QTest::newRow("1047") << 1047u << "WSREP has not yet prepared node for application use" << "O servidor do banco de dados ainda não está pronto";
        QTest::newRow("1213") << 1213u << "Deadlock found when trying to get lock"           << "O servidor recusou a gravação: ela colidiu";
        QTest::newRow("1062") << 1062u << "Duplicate entry 'x' for key 'uk_pgmq_periodo'"    << "O servidor recusou o registro: já existe";
        QTest::newRow("1264") << 1264u << "Out of range value for column 'nr_01' at row 1"   << "O servidor recusou o valor: fora do intervalo";
        QTest::newRow("1406") << 1406u << "Data too long for column 'tx_aps' at row 1"       << "O servidor recusou o valor: texto longo demais";
        // clang-format on
    }

    void errorTexts()
    {
        QFETCH(unsigned, number);
        QFETCH(QString, serverText);
        QFETCH(QString, start);
        // Built from the number and text alone, with no connection needed; the number is also kept
        // as the native code.
        const AppError e = db::errorFor(number, serverText);
        QVERIFY2(e.text().startsWith(start), qPrintable(e.text()));
        QVERIFY2(e.text().endsWith(QStringLiteral("(erro %1)").arg(number)), qPrintable(e.text()));
        QCOMPARE(e.nativeCode(), number);
        QCOMPARE(e.details(), QStringLiteral("Erro %1: %2").arg(number).arg(serverText));
    }

    // A refusal the program has no words for (a trigger's message, say) keeps the server's.
    void unknownRefusalKeepsTheServerText()
    {
        // 1644 has no text of its own, so the generic message carries both the number and the
        // server's words.
        const AppError e = db::errorFor(1644, QStringLiteral("recusado pela regra X"));
        QCOMPARE(e.text(),
                 QStringLiteral(
                     "O servidor do banco de dados informou um erro (erro 1644: recusado pela regra X)"));
    }

    void connectFailures_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<AppError::Kind>("kind");

        // Each failing row changes one thing from a working setting: the library, the password,
        // the database or the host.
        const QString lib = testdb::systemClientLibrary();
        const QString pw = testdb::rootPassword();
        // clang-format off
        QTest::newRow("library missing") << "/nonexistent/libmariadb.so.3" << "localhost" << pw << ""
                                         << "Não foi possível carregar a biblioteca cliente" << AppError::Kind::BadSetting;
        // An existing file that is not a library fails the same way as a missing one, as a bad
        // setting and not as a failed connect.
        QTest::newRow("not a library")   << testdb::serverDir() + "/port" << "localhost" << pw << ""
                                         << "Não foi possível carregar a biblioteca cliente" << AppError::Kind::BadSetting;
        QTest::newRow("wrong password")  << lib << "localhost" << "errada" << ""
                                         << "erro 1045" << AppError::Kind::CannotConnect;
        QTest::newRow("no such database")<< lib << "localhost" << pw << "nao_existe"
                                         << "erro 1049" << AppError::Kind::CannotConnect;
        QTest::newRow("no server there") << lib << "127.0.0.2" << pw << ""
                                         << "erro 2002" << AppError::Kind::CannotConnect;
        // clang-format on
    }

    void connectFailures()
    {
        QFETCH(QString, library);
        QFETCH(QString, host);
        QFETCH(QString, password);
        QFETCH(QString, database);
        QFETCH(QString, expected);
        QFETCH(AppError::Kind, kind);
        testdb::pointClientAtServer();
        db::Connection c;
        c.setLibraryLocation(library);
        c.setHostName(host);
        c.setUser(QStringLiteral("root"));
        c.setPassword(password);
        c.setDatabase(database);
        const std::optional<AppError> error = testdb::errorOf([&] { c.connect(); });
        QVERIFY(error);
        QVERIFY2(error->text().contains(expected), qPrintable(error->text()));
        QCOMPARE(error->kind(), kind);
        // A failed connect leaves the connection closed.
        QVERIFY(!c.isConnected());
    }

    // A port in the setting means TCP, also for "localhost", which the client library
    // would otherwise take for its unix socket, ignoring the port.
    void portMeansTcp_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("tcp");
        const QString port = QString::number(testdb::port());
        // Plain "localhost" with no port is expected to use the socket.
        QTest::newRow("localhost: the socket") << "localhost" << false;
        QTest::newRow("localhost with its port") << "localhost:" + port << true;
        // An empty host name with a port still connects over TCP.
        QTest::newRow("no name, only a port") << ":" + port << true;
    }

    void portMeansTcp()
    {
        QFETCH(QString, host);
        QFETCH(bool, tcp);
        testdb::pointClientAtServer();
        db::Connection c;
        DB_TRY(connectTo(c, host));
        // The server sees a TCP client as address:port, a socket client as "localhost".
        const QString seen =
            testdb::scalar(c, QStringLiteral("select host from information_schema.processlist "
                                             "where id = connection_id()"))
                .toString();
        // The comparison with `tcp` checks both directions: a socket client must not appear as
        // 127.0.0.1.
        QVERIFY2(seen.startsWith(QStringLiteral("127.0.0.1:")) == tcp, qPrintable(seen));
    }

    // Entries that cannot be reached are passed over, and the connection says which and
    // why; the first entry that answers is used.
    void skippedEntriesAreKept()
    {
        testdb::pointClientAtServer();
        const QString good = QStringLiteral("localhost:%1").arg(testdb::port());
        db::Connection c;
        // The list holds an unknown name, a port with nothing on it, "localhost:0", the working
        // entry and one more entry after it.
        DB_TRY(connectTo(
            c, QStringLiteral("nao-existe.invalid, 127.0.0.1:1, localhost:0, %1, 127.0.0.1:2").arg(good)));
        // The name reported is the entry that answered, as written in the list.
        QCOMPARE(c.serverName(), good);
        const QList<db::SkippedHost> skipped{
            {QStringLiteral("nao-existe.invalid"), QStringLiteral("nome não encontrado")},
            {QStringLiteral("127.0.0.1:1"), QStringLiteral("não respondeu")}};
        // Only the first two entries are listed as skipped, in list order; neither "localhost:0"
        // nor the entry after the working one appears.
        QCOMPARE(c.skippedHosts(), skipped);

        // Nothing answers: every entry tried is said, and the connect fails.
        db::Connection none;
        const auto error =
            testdb::errorOf([&] { connectTo(none, QStringLiteral("127.0.0.1:1,nao-existe.invalid")); });
        QVERIFY(error);
        QCOMPARE(error->kind(), AppError::Kind::CannotConnect);
        const QList<db::SkippedHost> both{
            {QStringLiteral("127.0.0.1:1"), QStringLiteral("não respondeu")},
            {QStringLiteral("nao-existe.invalid"), QStringLiteral("nome não encontrado")}};
        // The skipped entries keep the order in which they were written, not a fixed order by
        // cause.
        QCOMPARE(none.skippedHosts(), both);

        // A refused login is said with the server's own words.
        db::Connection refused;
        QVERIFY(testdb::errorOf([&] { connectTo(refused, good, QStringLiteral("errada")); }));
        // The one entry tried is listed, with the server's error number in its reason.
        QCOMPARE(refused.skippedHosts().size(), 1);
        QVERIFY2(refused.skippedHosts().first().reason.contains(QStringLiteral("erro 1045")),
                 qPrintable(refused.skippedHosts().first().reason));
    }

    void neverConnectedReconnectDoesNothing()
    {
        // Reconnecting a connection that never connected neither throws nor opens it.
        db::Connection c;
        QVERIFY(!c.isConnected());
        DB_TRY(c.reconnect());
        QVERIFY(!c.isConnected());
    }

    void droppedByTheServerThenReconnected()
    {
        // A second connection is needed to kill the first from the server side.
        auto c = testdb::connectRoot(QStringLiteral("tst_connection"));
        auto admin = testdb::connectRoot();
        QVERIFY(c->isConnected());
        const QVariant id = testdb::scalar(*c, QStringLiteral("select connection_id()"));
        // The id comes from `connection_id()` on the connection being killed.
        DB_TRY(admin->execute(QStringLiteral("KILL CONNECTION %1").arg(id.toLongLong())));
        // A statement on the dropped connection fails with the lost-connection text and
        // marks the connection closed, which is what the watch acts on.
        DB_EXPECT_ERROR_KIND(c->execute(QStringLiteral("select 1")), AppError::Kind::ConnectionLost);
        QVERIFY(!c->isConnected());
        DB_TRY(c->reconnect());
        QVERIFY(c->isConnected());
        // After a reconnect the database, READ-COMMITTED isolation and the utf8mb4 client
        // character set are in place again, as the server reports them.
        QCOMPARE(testdb::scalar(*c, QStringLiteral("select database()")).toString(),
                 QStringLiteral("tst_connection"));
        QCOMPARE(testdb::scalar(*c, QStringLiteral("select @@tx_isolation")).toString(),
                 QStringLiteral("READ-COMMITTED"));
        QCOMPARE(testdb::scalar(*c, QStringLiteral("select @@character_set_client")).toString(),
                 QStringLiteral("utf8mb4"));
    }

    void failedReconnectClosesTheQueries()
    {
        auto c = testdb::connectRoot(QStringLiteral("tst_connection"));
        db::Query q(*c);
        q.setObjectName(QStringLiteral("tblPgmq"));
        q.setSql(QStringLiteral("select * from pgmq"));
        DB_TRY(q.open());
        // Only the next connect uses the changed password, so the reconnect is refused while the
        // query is still open.
        c->setPassword(QStringLiteral("errada"));
        QVERIFY_THROWS_EXCEPTION(AppError, c->reconnect());
        // The query opened before the failed reconnect is closed afterwards.
        QVERIFY(!q.isOpen());
    }
};

// The tests need no graphical application, so the main without a GUI is enough.
QTEST_GUILESS_MAIN(TestConnection)
#include "TestConnection.moc"
