#include "db/Connection.h"
#include "db/Query.h"
#include "tests/support/TestDb.h"

#include <QTest>

Q_DECLARE_METATYPE(AppError::Kind)

// The connection against the real server: the causes of a failed connect, and a connection
// that the server drops.
class TestConnection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DB_TRY(testdb::recreateDatabase(QStringLiteral("tst_connection"))); }

    void connectFailures_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<AppError::Kind>("kind");

        const QString lib = testdb::systemClientLibrary();
        const QString pw = testdb::rootPassword();
        // clang-format off
        QTest::newRow("library missing") << "/nonexistent/libmariadb.so.3" << "localhost" << pw << ""
                                         << "Não foi possível carregar a biblioteca cliente" << AppError::Kind::BadSetting;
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
        QVERIFY(!c.isConnected());
    }

    void neverConnectedReconnectDoesNothing()
    {
        db::Connection c;
        QVERIFY(!c.isConnected());
        DB_TRY(c.reconnect());
        QVERIFY(!c.isConnected());
    }

    void droppedByTheServerThenReconnected()
    {
        auto c = testdb::connectRoot(QStringLiteral("tst_connection"));
        auto admin = testdb::connectRoot();
        QVERIFY(c->isConnected());
        const QVariant id = testdb::scalar(*c, QStringLiteral("select connection_id()"));
        DB_TRY(admin->execute(QStringLiteral("KILL CONNECTION %1").arg(id.toLongLong())));
        // A statement on the dropped connection fails with the lost-connection text and
        // marks the connection closed, which is what the watch acts on.
        DB_EXPECT_ERROR_KIND(c->execute(QStringLiteral("select 1")), AppError::Kind::ConnectionLost);
        QVERIFY(!c->isConnected());
        DB_TRY(c->reconnect());
        QVERIFY(c->isConnected());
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
        c->setPassword(QStringLiteral("errada"));
        QVERIFY_THROWS_EXCEPTION(AppError, c->reconnect());
        QVERIFY(!q.isOpen());
    }
};

QTEST_GUILESS_MAIN(TestConnection)
#include "TestConnection.moc"
