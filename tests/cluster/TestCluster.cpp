#include "config/AccessPassword.h"
#include "config/ServerSettings.h"
#include "core/AppError.h"
#include "data/ChangeHistory.h"
#include "data/Messages.h"
#include "data/PeriodCommands.h"
#include "data/ServiceAreas.h"
#include "db/Connection.h"
#include "db/Messages.h"
#include "db/Query.h"
#include "forms/ufrmAutenticacao.h"
#include "forms/ufrmTramelia.h"
#include "tests/support/Children.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestDb.h"
#include "widgets/DateEdit.h"
#include "widgets/QueryTableModel.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <latch>
#include <thread>

using testui::child;

using Kind = ScriptedPrompter::Kind;

namespace {

const QString database = QStringLiteral("tst_cluster");
const QString conectado = QStringLiteral("Conectado ao sistema de Relatórios PGMQ.");
const QString jaCriado = QStringLiteral("Esse período de coleta já está criado");
const QString conflito =
    db::messages::prefixed(QStringLiteral("tblPgmq"), db::messages::changedByOtherUser());

QString clusterDir()
{
    const QString dir = qEnvironmentVariable("TRAMELIA_TEST_CLUSTER_DIR");
    if (dir.isEmpty())
        qFatal("TRAMELIA_TEST_CLUSTER_DIR is not set: run the tests through CTest");
    return dir;
}

QString clusterFile(const QString& name)
{
    QFile f(clusterDir() + QLatin1Char('/') + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("Cannot read %s: is the test cluster running (CTest fixture cluster)?",
               qPrintable(f.fileName()));
    return QString::fromUtf8(f.readAll()).trimmed();
}

QString nodeHost(int node)
{
    return QStringLiteral("127.0.0.1:") + clusterFile(QStringLiteral("node%1.port").arg(node));
}

QString allHosts()
{
    return clusterFile(QStringLiteral("hosts"));
}

QString clusterPassword()
{
    return QRegularExpression(QStringLiteral("password=(.*)"))
        .match(clusterFile(QStringLiteral("root.cnf")))
        .captured(1)
        .trimmed();
}

// Where one copy of the program connects: a host setting and root's password there.
struct Server
{
    QString hosts;
    QString password;
};

void connectTo(db::Connection& c, const Server& server, const QString& schema = database)
{
    c.setLibraryLocation(testdb::systemClientLibrary());
    c.setHostName(server.hosts);
    c.setUser(QStringLiteral("root"));
    c.setPassword(server.password);
    c.setDatabase(schema);
    c.connect();
}

// Runs scripts/cluster.sh on the test cluster; true when it ended well.
bool cluster(const QString& command, int node)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(qEnvironmentVariable("TRAMELIA_SOURCE_DIR") + QStringLiteral("/scripts/cluster.sh"),
            {command, clusterDir(), QString::number(node)});
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

int periodRows(db::Connection& c, const QDate& start, const QDate& end)
{
    return testdb::scalar(
               c, QStringLiteral("select count(*) from pgmq where dt_inicio = '%1' and dt_termino = '%2'")
                      .arg(start.toString(Qt::ISODate), end.toString(Qt::ISODate)))
        .toInt();
}

PeriodInput periodOf(const QDate& start, const QDate& end)
{
    const QString pattern = QStringLiteral("dd/MM/yyyy");
    return {start.toString(pattern), start, end.toString(pattern), end};
}

// What one copy of the program saw when it created a period.
struct Creation
{
    PeriodCommands::Result result = PeriodCommands::Result::Stopped;
    QString error;
    QList<ScriptedPrompter::Call> calls;
    unsigned lastError = 0;
};

// One copy creating a period on a thread of its own. Both copies have found the period
// missing before either writes: the selection's "no rows" message waits for the other.
void createAsACopy(const Server& server, const PeriodInput& period, std::latch& bothSelected, Creation& out)
{
    bool arrived = false;
    const auto release = qScopeGuard([&] {
        if (!arrived)
            bothSelected.count_down();
    });
    try {
        db::Connection c;
        connectTo(c, server);
        db::Query q(c);
        q.setObjectName(QStringLiteral("tblPgmq"));
        ScriptedPrompter prompter;
        prompter.setNextAnswers({true});
        prompter.setWhileShown([&](const ScriptedPrompter::Call& call) {
            if (call.text == data::messages::semRegistros() && !arrived) {
                arrived = true;
                bothSelected.arrive_and_wait();
            }
        });
        out.result = PeriodCommands(q, prompter, QLocale(QLocale::Portuguese, QLocale::Brazil))
                         .create(period, ServiceAreas::comboItems());
        out.calls = prompter.calls();
        out.lastError = c.lastErrorNumber();
    } catch (const AppError& e) {
        out.error = e.text();
    }
}

// What one copy saw when it stored its change of a count.
struct Update
{
    QString error;
    QVariant kept; // the pending value after the attempt
    bool stillModified = false;
    AppError::Kind kind = AppError::Kind::Other;
    unsigned lastError = 0; // the server's number for the refusal; 0 when the row was found changed
};

// The row and the count one copy stores into it.
struct CountChange
{
    qlonglong id = 0;
    int value = 0;
};

void updateAsACopy(const Server& server, int retryAutocommit, CountChange change, std::latch& bothRead,
                   Update& out)
{
    bool arrived = false;
    const auto release = qScopeGuard([&] {
        if (!arrived)
            bothRead.count_down();
    });
    try {
        db::Connection c;
        connectTo(c, server);
        c.execute(QStringLiteral("SET SESSION wsrep_retry_autocommit = %1").arg(retryAutocommit));
        db::Query q(c);
        q.setObjectName(QStringLiteral("tblPgmq"));
        q.setSql(QStringLiteral("select * from pgmq where id = %1").arg(change.id));
        q.open();
        arrived = true;
        bothRead.arrive_and_wait();
        q.edit();
        q.setFieldValue(QStringLiteral("nr_01"), change.value);
        try {
            q.post();
        } catch (const AppError& e) {
            out.error = e.text();
            out.kind = e.kind();
            out.lastError = e.nativeCode();
        }
        out.kept = q.fieldValue(QStringLiteral("nr_01"));
        out.stillModified = q.isModified();
    } catch (const AppError& e) {
        out.error = QStringLiteral("before storing: ") + e.text();
    }
}

// The database made afresh through node 1, its schema by the administrator's command.
void loadTable(db::Connection& c)
{
    c.execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(database));
    testdb::applySchema(database, {QStringLiteral("--opcoes"), clusterDir() + QStringLiteral("/root.cnf"),
                                   QStringLiteral("--servidor"), nodeHost(1)});
}

// One status of a node, as SHOW reports it: a node out of its group still answers SHOW.
// The error's text when it does not answer.
QString nodeStatus(db::Connection& c, const QString& name)
{
    try {
        db::Query q(c);
        q.setObjectName(QStringLiteral("status"));
        q.setSql(QStringLiteral("SHOW GLOBAL STATUS LIKE '%1'").arg(name));
        q.open();
        return q.rowCount() == 1 ? q.value(0, 1).toString() : QString();
    } catch (const AppError& e) {
        return e.text();
    }
}

// Puts the node of `admin` out of its group (as a network split would) or back.
void isolate(db::Connection& admin, bool on)
{
    admin.execute(QStringLiteral("SET GLOBAL wsrep_provider_options = 'gmcast.isolate=%1'").arg(on ? 1 : 0));
}

// A copy of the program as a user starts it: its folder with pgmq.ini listing `hosts`,
// the password typed.
struct Program
{
    QTemporaryDir folder;
    ScriptedPrompter prompter;
    std::unique_ptr<TfrmTramelia> window;

    void start(const Server& server)
    {
        QVERIFY(QFile::link(testdb::systemClientLibrary(),
                            folder.filePath(ProgramFiles::preferredLibraryName())));
        QFile ini(folder.filePath(QStringLiteral("pgmq.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Servidor]\r\nHostName=%1\r\nDatabase=%2\r\nUser=root\r\nPassword=%3\r\n"
                                 "[Acesso]\r\nSenha=%4\r\n")
                      .arg(server.hosts, database, server.password,
                           AccessPassword::makeHash(QStringLiteral("804279"), QByteArray(16, 's'), 1000))
                      .toUtf8());
        ini.close();
        window = std::make_unique<TfrmTramelia>(folder.path(), &prompter);
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<TfrmAutenticacao*>(QApplication::activeModalWidget())) {
                QTest::keyClicks(d->findChild<QLineEdit*>(QStringLiteral("edtSenha")),
                                 QStringLiteral("804279"));
                d->accept();
            }
        });
        // The test ticks the watch itself.
        window->findChild<QTimer*>(QStringLiteral("tmrReconecta"))->stop();
        window->show();
        QTRY_COMPARE(window->statusText(), conectado);
    }
};

} // namespace

// The promises of one server kept on a three-node Galera cluster: a period created whole
// and once, no lost update, every copy seeing the others' commits, and the program carrying
// on when the node it is on dies.
class TestCluster : public QObject
{
    Q_OBJECT

    Server m_cluster;
    Server m_single;

private slots:
    void initTestCase()
    {
        m_cluster = {allHosts(), clusterPassword()};
        testdb::pointClientAtServer();
        m_single = {QStringLiteral("localhost"), testdb::rootPassword()};
        db::Connection c;
        DB_TRY(connectTo(c, {nodeHost(1), m_cluster.password}, {}));
        DB_TRY(loadTable(c));
        DB_TRY(testdb::recreateDatabase(database));
    }

    void eachNodeIsAClusterNodeAndOneServerIsNot()
    {
        for (int node = 1; node <= 3; ++node) {
            db::Connection c;
            DB_TRY(connectTo(c, {nodeHost(node), m_cluster.password}));
            QVERIFY(c.isClusterNode());
            QCOMPARE(testdb::scalar(c, QStringLiteral("select @@SESSION.wsrep_sync_wait")).toInt(), 1);
        }
        db::Connection single;
        DB_TRY(connectTo(single, m_single));
        QVERIFY(!single.isClusterNode());
        QCOMPARE(testdb::scalar(single, QStringLiteral("select @@SESSION.wsrep_sync_wait")).toInt(), 0);
    }

    void connectsToTheFirstHostThatAnswers()
    {
        // Nothing listens on ports 1 and 2 of loopback: those connects fail at once.
        db::Connection c;
        DB_TRY(connectTo(
            c, {QStringLiteral("127.0.0.1:1, %1,%2").arg(nodeHost(2), nodeHost(3)), m_cluster.password}));
        QCOMPARE(c.serverName(), nodeHost(2));
        QCOMPARE(c.hostCount(), 3);

        db::Connection none;
        try {
            connectTo(none, {QStringLiteral("127.0.0.1:1,127.0.0.1:2"), m_cluster.password});
            QFAIL("connected to no server");
        } catch (const AppError& e) {
            QVERIFY2(e.text().startsWith(QStringLiteral("Nenhum dos servidores do banco de dados respondeu")),
                     qPrintable(e.text()));
            QVERIFY2(
                e.text().contains(QStringLiteral("127.0.0.1:1: O servidor do banco de dados não responde")),
                qPrintable(e.text()));
            QVERIFY2(
                e.text().contains(QStringLiteral("127.0.0.1:2: O servidor do banco de dados não responde")),
                qPrintable(e.text()));
        }
        QCOMPARE(none.serverName(), QString());
    }

    void samePeriodCreatedAtOnce_data()
    {
        QTest::addColumn<bool>("onCluster");
        QTest::newRow("two nodes of the cluster") << true;
        QTest::newRow("one server") << false;
    }

    // Two copies that both found the period missing create it at the same instant: the
    // period ends with its twenty rows once, and the loser is told it exists.
    void samePeriodCreatedAtOnce()
    {
        QFETCH(bool, onCluster);
        const Server first = onCluster ? Server{nodeHost(1), m_cluster.password} : m_single;
        const Server second = onCluster ? Server{nodeHost(2), m_cluster.password} : m_single;
        db::Connection check;
        // On the cluster the third node counts: it holds what the group committed.
        DB_TRY(connectTo(check, onCluster ? Server{nodeHost(3), m_cluster.password} : m_single));
        QMap<unsigned, int> refusals;
        constexpr int trials = 20;
        for (int t = 0; t < trials; ++t) {
            const QDate start = QDate(2030, 1, 1).addDays(7LL * t);
            const QDate end = start.addDays(6);
            std::latch bothSelected(2);
            Creation a, b;
            std::thread ta([&] { createAsACopy(first, periodOf(start, end), bothSelected, a); });
            std::thread tb([&] { createAsACopy(second, periodOf(start, end), bothSelected, b); });
            ta.join();
            tb.join();
            QVERIFY2(a.error.isEmpty(), qPrintable(a.error));
            QVERIFY2(b.error.isEmpty(), qPrintable(b.error));
            QCOMPARE(periodRows(check, start, end), 20);
            const bool aWon = a.result == PeriodCommands::Result::Done;
            const Creation& winner = aWon ? a : b;
            const Creation& loser = aWon ? b : a;
            QCOMPARE(winner.result, PeriodCommands::Result::Done);
            QCOMPARE(loser.result, PeriodCommands::Result::Stopped);
            QCOMPARE(loser.calls.size(), 3); // the question, no rows yet, then the refusal
            QCOMPARE(loser.calls.last(), (ScriptedPrompter::Call{Kind::Inform, jaCriado}));
            QVERIFY(!winner.calls.contains(ScriptedPrompter::Call{Kind::Inform, jaCriado}));
            ++refusals[loser.lastError];
        }
        for (auto it = refusals.cbegin(); it != refusals.cend(); ++it)
            qInfo("loser refused with error %u: %d of %d", it.key(), it.value(), trials);
    }

    void sameCountUpdatedThroughTwoNodes_data()
    {
        QTest::addColumn<int>("retryAutocommit");
        QTest::newRow("the server retries a refused statement (1)") << 1;
        QTest::newRow("no retry (0)") << 0;
    }

    // Two copies change one count of one row at the same instant through two nodes: one
    // change is stored, the other is refused as changed by another user, never overwrites
    // it, and stays pending in its copy.
    void sameCountUpdatedThroughTwoNodes()
    {
        QFETCH(int, retryAutocommit);
        db::Connection root;
        DB_TRY(connectTo(root, {nodeHost(1), m_cluster.password}));
        DB_TRY(root.execute(QStringLiteral("DELETE FROM pgmq WHERE dt_inicio = '2031-01-01'")));
        DB_TRY(root.execute(QStringLiteral("INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, nr_01) "
                                           "VALUES ('A', '2031-01-01', '2031-01-31', 0)")));
        const qlonglong id =
            testdb::scalar(root, QStringLiteral("select id from pgmq where dt_inicio = '2031-01-01'"))
                .toLongLong();
        db::Connection check;
        DB_TRY(connectTo(check, {nodeHost(3), m_cluster.password}));
        QMap<unsigned, int> refusals;
        constexpr int trials = 20;
        for (int t = 0; t < trials; ++t) {
            DB_TRY(root.execute(QStringLiteral("UPDATE pgmq SET nr_01 = 0 WHERE id = %1").arg(id)));
            std::latch bothRead(2);
            Update a, b;
            std::thread ta([&] {
                updateAsACopy({nodeHost(1), m_cluster.password}, retryAutocommit, {id, 100}, bothRead, a);
            });
            std::thread tb([&] {
                updateAsACopy({nodeHost(2), m_cluster.password}, retryAutocommit, {id, 200}, bothRead, b);
            });
            ta.join();
            tb.join();
            QVERIFY2(a.error.isEmpty() != b.error.isEmpty(),
                     qPrintable(QStringLiteral("node 1: '%1', node 2: '%2'").arg(a.error, b.error)));
            const bool aWon = a.error.isEmpty();
            const Update& loser = aWon ? b : a;
            QCOMPARE(loser.kind, AppError::Kind::ChangedByOtherUser);
            QVERIFY(loser.stillModified);
            QCOMPARE(loser.kept.toInt(), aWon ? 200 : 100);
            const int stored =
                testdb::scalar(check, QStringLiteral("select nr_01 from pgmq where id = %1").arg(id)).toInt();
            QCOMPARE(stored, aWon ? 100 : 200);
            ++refusals[loser.lastError];
        }
        for (auto it = refusals.cbegin(); it != refusals.cend(); ++it)
            qInfo("loser refused %s: %d of %d", it.key() == 0 ? "with no row found" : "with error 1213",
                  it.value(), trials);
    }

    // A refresh through one node right after a commit through another shows the commit.
    void commitThroughOneNodeSeenByAnother()
    {
        db::Connection writer, reader;
        DB_TRY(connectTo(writer, {nodeHost(1), m_cluster.password}));
        DB_TRY(connectTo(reader, {nodeHost(2), m_cluster.password}));
        DB_TRY(writer.execute(QStringLiteral("DELETE FROM pgmq WHERE dt_inicio = '2031-02-01'")));
        DB_TRY(writer.execute(QStringLiteral("INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, nr_02_a) "
                                             "VALUES ('A', '2031-02-01', '2031-02-28', 0)")));
        db::Query q(reader);
        q.setObjectName(QStringLiteral("tblPgmq"));
        q.setSql(QStringLiteral("select * from pgmq where dt_inicio = '2031-02-01'"));
        DB_TRY(q.open());
        QCOMPARE(q.rowCount(), 1);
        const int column = q.columnIndex(QStringLiteral("nr_02_a"));
        for (int i = 1; i <= 50; ++i) {
            DB_TRY(writer.execute(
                QStringLiteral("UPDATE pgmq SET nr_02_a = %1 WHERE dt_inicio = '2031-02-01'").arg(i)));
            DB_TRY(q.refresh());
            QCOMPARE(q.value(0, column).toInt(), i);
        }
    }

    // Closing on a cluster commits the period's rows together. When another copy changed
    // one of them through another node meanwhile, none is closed, the user is told the row
    // changed, and the query shows what the server holds.
    void closingOnTheClusterIsAllOrNothing()
    {
        db::Connection c, other;
        DB_TRY(connectTo(c, {nodeHost(1), m_cluster.password}));
        DB_TRY(connectTo(other, {nodeHost(2), m_cluster.password}));
        const QDate start(2031, 3, 1), end(2031, 3, 31);
        DB_TRY(c.execute(QStringLiteral("DELETE FROM pgmq WHERE dt_inicio = '2031-03-01'")));
        db::Query q(c);
        q.setObjectName(QStringLiteral("tblPgmq"));
        ScriptedPrompter prompter;
        PeriodCommands commands(q, prompter, QLocale(QLocale::Portuguese, QLocale::Brazil));
        prompter.setNextAnswers({true});
        QCOMPARE(commands.create(periodOf(start, end), ServiceAreas::comboItems()),
                 PeriodCommands::Result::Done);
        QCOMPARE(q.rowCount(), 20);

        DB_TRY(
            other.execute(QStringLiteral("UPDATE pgmq SET tp_situacao = 'A' WHERE dt_inicio = '2031-03-01' "
                                         "AND tx_aps = 'LINHARES'")));
        prompter.setNextAnswers({true});
        try {
            commands.closePeriod();
            QFAIL("closed over another copy's change");
        } catch (const AppError& e) {
            QCOMPARE(e.text(), conflito);
        }
        const QString closed =
            QStringLiteral("select count(*) from pgmq where dt_inicio = '2031-03-01' and tp_situacao = 'E'");
        QCOMPARE(testdb::scalar(other, closed).toInt(), 0);
        QVERIFY(!q.isModified());
        const int situacao = q.columnIndex(QStringLiteral("tp_situacao"));
        QStringList shown;
        for (int row = 0; row < q.rowCount(); ++row)
            shown << q.value(row, situacao).toString();
        QCOMPARE(shown.count(QStringLiteral("C")), 19);
        QCOMPARE(shown.count(QStringLiteral("A")), 1);

        // Read again, the period closes whole.
        prompter.setNextAnswers({true});
        DB_TRY(commands.closePeriod());
        QCOMPARE(testdb::scalar(other, closed).toInt(), 20);
    }

    // A node that lost its group completes the handshake and answers a ping, yet refuses
    // every statement (1047). The program leaves it as it leaves a node that died: at
    // connect, at the watch's check, and on the refusal of a statement; the batch command
    // goes on to the next node. The node comes back when it rejoins.
    void nodeOutOfItsGroupIsLeft()
    {
        const QStringList hosts = m_cluster.hosts.split(QLatin1Char(','));
        db::Connection root;
        DB_TRY(connectTo(root, {nodeHost(2), m_cluster.password}));
        DB_TRY(root.execute(QStringLiteral("DELETE FROM pgmq WHERE dt_inicio = '2032-02-01'")));
        DB_TRY(root.execute(QStringLiteral("INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, nr_assinantes) "
                                           "VALUES ('A', '2032-02-01', '2032-02-29', 5)")));

        // Connected to node 1, the first listed, while it is in its group.
        db::Connection admin, watched, working;
        DB_TRY(connectTo(admin, {nodeHost(1), m_cluster.password}));
        DB_TRY(connectTo(watched, m_cluster));
        DB_TRY(connectTo(working, m_cluster));
        QCOMPARE(watched.serverName(), hosts[0]);
        QSignalSpy checked(&watched, &db::Connection::checkFinished);
        QVERIFY(watched.checkInBackground());
        QTRY_COMPARE(checked.count(), 1);
        QCOMPARE(checked.takeFirst().value(0).toBool(), true);
        Program program;
        program.start(m_cluster);
        if (QTest::currentTestFailed())
            return;
        TfrmTramelia* w = program.window.get();
        QCOMPARE(w->connection().serverName(), hosts[0]);
        child<DateEdit>(w, "edtDataInicial")->setDate(QDate(2032, 2, 1));
        child<DateEdit>(w, "edtDataFinal")->setDate(QDate(2032, 2, 29));
        w->btnSelecionarClick();
        QCOMPARE(child<QueryTableModel>(w, "grdModel")->rowCount(), 1);

        DB_TRY(isolate(admin, true));
        // Back in the group whatever happens here, for the tests after this one. A loop of
        // its own: QTRY stops waiting once the test has failed.
        const auto rejoin = qScopeGuard([&] {
            try {
                isolate(admin, false);
            } catch (const AppError& e) {
                qWarning("node 1 not restored: %s", qPrintable(e.text()));
            }
            const QDeadlineTimer deadline(60000);
            while (nodeStatus(admin, QStringLiteral("wsrep_local_state_comment")) !=
                       QStringLiteral("Synced") &&
                   !deadline.hasExpired())
                QTest::qWait(100);
            QCOMPARE(nodeStatus(admin, QStringLiteral("wsrep_local_state_comment")),
                     QStringLiteral("Synced"));
        });
        QTRY_COMPARE_WITH_TIMEOUT(nodeStatus(admin, QStringLiteral("wsrep_cluster_status")),
                                  QStringLiteral("non-Primary"), 60000);
        // The other two carry on as the group.
        QTRY_COMPARE_WITH_TIMEOUT(nodeStatus(root, QStringLiteral("wsrep_cluster_size")), QStringLiteral("2"),
                                  60000);
        QCOMPARE(nodeStatus(root, QStringLiteral("wsrep_cluster_status")), QStringLiteral("Primary"));

        // The watch's check asks the node's state: a ping would still succeed.
        QVERIFY(watched.checkInBackground());
        QTRY_COMPARE(checked.count(), 1);
        QCOMPARE(checked.takeFirst().value(0).toBool(), false);

        // A statement's refusal marks the connection closed; reconnecting moves on.
        const auto refusal =
            testdb::errorOf([&] { working.execute(QStringLiteral("select count(*) from pgmq")); });
        QVERIFY(refusal);
        QCOMPARE(refusal->kind(), AppError::Kind::ConnectionLost);
        QCOMPARE(refusal->nativeCode(), 1047u);
        QVERIFY(!working.isConnected());
        DB_TRY(working.reconnect());
        QCOMPARE(working.serverName(), hosts[1]);

        // Connecting passes the node over and says why; with only that node it fails.
        db::Connection fresh;
        DB_TRY(connectTo(fresh, m_cluster));
        QCOMPARE(fresh.serverName(), hosts[1]);
        QCOMPARE(fresh.skippedHosts().size(), 1);
        QCOMPARE(fresh.skippedHosts().first().entry, hosts[0]);
        const QString notReady = QStringLiteral("O nó do cluster não está pronto para uso (wsrep_ready OFF, "
                                                "wsrep_cluster_status non-Primary");
        QVERIFY2(fresh.skippedHosts().first().reason.startsWith(notReady),
                 qPrintable(fresh.skippedHosts().first().reason));
        db::Connection alone;
        const auto refused = testdb::errorOf([&] { connectTo(alone, {nodeHost(1), m_cluster.password}); });
        QVERIFY(refused);
        QCOMPARE(refused->kind(), AppError::Kind::CannotConnect);
        QVERIFY2(refused->text().startsWith(notReady), qPrintable(refused->text()));

        // The window: the command fails with the node's refusal, one tick of the watch later
        // the program is on another node, and the same command works.
        w->btnApagarClick();
        QCOMPARE(program.prompter.calls().size(), 1);
        QVERIFY2(program.prompter.calls().first().text.contains(QStringLiteral("erro 1047")),
                 qPrintable(program.prompter.calls().first().text));
        program.prompter.clear();
        QSignalSpy finished(w, &TfrmTramelia::watchFinished);
        w->tmrReconectaTimer();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QCOMPARE(program.prompter.calls(), QList<ScriptedPrompter::Call>());
        QCOMPARE(w->connection().serverName(), hosts[1]);
        QVERIFY2(w->statusText().startsWith(QStringLiteral("Reconectado às ")), qPrintable(w->statusText()));
        w->btnApagarClick();
        QCOMPARE(program.prompter.calls(), QList<ScriptedPrompter::Call>());
        QCOMPARE(child<QueryTableModel>(w, "grdModel")->rowCount(), 1);

        // The batch command: node 1 is named on its error output, the file is written
        // through node 2.
        QFile ini(program.folder.filePath(QStringLiteral("pgmq.ini")));
        QTemporaryDir out;
        QProcess batch;
        batch.start(qEnvironmentVariable("TRAMELIA_BIN_DIR") + QStringLiteral("/tramelia-relatorio"),
                    {QStringLiteral("--ini"), ini.fileName(), QStringLiteral("--inicio"),
                     QStringLiteral("01/02/2032"), QStringLiteral("--termino"), QStringLiteral("29/02/2032"),
                     QStringLiteral("--csv"), out.filePath(QStringLiteral("p.csv"))});
        QVERIFY(batch.waitForFinished(60000));
        const QString err = QString::fromUtf8(batch.readAllStandardError());
        QCOMPARE(batch.exitCode(), 0);
        QVERIFY2(
            err.startsWith(QStringLiteral("Servidor ignorado em HostName: %1 (%2").arg(hosts[0], notReady)),
            qPrintable(err));
        QVERIFY(QFile::exists(out.filePath(QStringLiteral("p.csv"))));
    }

    // The triggers write the history on the node that takes the change; the group copies the
    // records as rows, so every node holds the same history, with the same numbers, times
    // and persons, also a node that was down while changes were made.
    void historyIsTheSameOnEveryNode()
    {
        const QDate start(2033, 1, 1), end(2033, 1, 31);
        const auto historyOn = [&](int node) {
            db::Connection c;
            connectTo(c, {nodeHost(node), m_cluster.password});
            QStringList records;
            for (const ChangeRecord& r : ChangeHistory::forPeriod(c, start, end))
                records << QStringLiteral("%1 %2 %3 %4 %5 %6")
                               .arg(r.id)
                               .arg(r.when.toString(Qt::ISODateWithMs), r.who, r.column, r.before.toString(),
                                    r.after.toString());
            return records;
        };
        db::Connection one, two;
        ChangeHistory::tellWho(one, QStringLiteral("ana@mesa1"));
        ChangeHistory::tellWho(two, QStringLiteral("bruno@mesa2"));
        DB_TRY(connectTo(one, {nodeHost(1), m_cluster.password}));
        DB_TRY(connectTo(two, {nodeHost(2), m_cluster.password}));
        DB_TRY(one.execute(QStringLiteral("INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino) "
                                          "VALUES ('A', '2033-01-01', '2033-01-31')")));
        DB_TRY(one.execute(QStringLiteral("UPDATE pgmq SET nr_01 = 1 WHERE dt_inicio = '2033-01-01'")));
        DB_TRY(two.execute(QStringLiteral("UPDATE pgmq SET nr_01 = 2, nr_02_a = 3 WHERE dt_inicio = '2033-01-01'")));
        QStringList first;
        DB_TRY(first = historyOn(1));
        QCOMPARE(first.size(), 4);
        QVERIFY2(first[0].contains(QStringLiteral(" bruno@mesa2 nr_02_a  3")), qPrintable(first[0]));
        QVERIFY2(first[2].contains(QStringLiteral(" ana@mesa1 nr_01  1")), qPrintable(first[2]));
        for (int node : {2, 3})
            QCOMPARE(historyOn(node), first);

        // Node 3 down while node 2 takes a change; back, it has caught up.
        bool restarted = false;
        const auto restart = qScopeGuard([&] {
            if (!restarted)
                cluster(QStringLiteral("restart"), 3);
        });
        QVERIFY(cluster(QStringLiteral("kill"), 3));
        DB_TRY(two.execute(QStringLiteral("UPDATE pgmq SET nr_03_a = 4 WHERE dt_inicio = '2033-01-01'")));
        QVERIFY(cluster(QStringLiteral("restart"), 3));
        restarted = true;
        DB_TRY(first = historyOn(1));
        QCOMPARE(first.size(), 5);
        QCOMPARE(historyOn(3), first);
        QCOMPARE(historyOn(2), first);
    }

    // Last: it kills a node. The program on the killed node: the next command fails with a
    // clear message, one tick of the watch later it works through another node, what was
    // typed before is stored, and the node comes back with every row.
    void programCarriesOnWhenItsNodeDies()
    {
        db::Connection root;
        DB_TRY(connectTo(root, {nodeHost(1), m_cluster.password}));
        DB_TRY(root.execute(QStringLiteral("DELETE FROM pgmq WHERE dt_inicio = '2032-01-01'")));
        DB_TRY(root.execute(QStringLiteral("INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, nr_assinantes) "
                                           "VALUES ('A', '2032-01-01', '2032-01-31', 5)")));
        root.disconnect();

        Program program;
        program.start(m_cluster);
        if (QTest::currentTestFailed())
            return;
        auto& w = program.window;
        ScriptedPrompter& prompter = program.prompter;
        const QStringList hosts = m_cluster.hosts.split(QLatin1Char(','));
        const QString before = w->connection().serverName();
        QCOMPARE(before, hosts.first());
        QVERIFY(child<QLabel>(w, "stbServidor")->isVisible());
        QCOMPARE(child<QLabel>(w, "stbServidor")->text(), QStringLiteral("Servidor: ") + before);

        child<DateEdit>(w, "edtDataInicial")->setDate(QDate(2032, 1, 1));
        child<DateEdit>(w, "edtDataFinal")->setDate(QDate(2032, 1, 31));
        w->btnSelecionarClick();
        QCOMPARE(child<QueryTableModel>(w, "grdModel")->rowCount(), 1);
        // Typed, not yet stored.
        db::Query& q = w->query();
        DB_TRY(q.edit());
        DB_TRY(q.setFieldValue(QStringLiteral("nr_01"), 4321));

        const int killed = static_cast<int>(hosts.indexOf(before)) + 1;
        bool restarted = false;
        const auto restart = qScopeGuard([&] {
            if (!restarted)
                cluster(QStringLiteral("restart"), killed);
        });
        QVERIFY(cluster(QStringLiteral("kill"), killed));

        // "Atualizar Informações" stores the typed row first: the server is gone.
        w->btnApagarClick();
        QCOMPARE(prompter.calls().size(), 1);
        QCOMPARE(prompter.calls().first().kind, Kind::ShowError);
        QVERIFY2(prompter.calls().first().text.contains(
                     QStringLiteral("A conexão com o servidor do banco de dados foi perdida")),
                 qPrintable(prompter.calls().first().text));
        QVERIFY(q.isModified());
        QCOMPARE(q.fieldValue(QStringLiteral("nr_01")).toInt(), 4321);

        // One tick of the watch: connected to another node, with no error shown.
        prompter.clear();
        QSignalSpy finished(w.get(), &TfrmTramelia::watchFinished);
        w->tmrReconectaTimer();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QCOMPARE(prompter.calls(), QList<ScriptedPrompter::Call>());
        const QString after = w->connection().serverName();
        QVERIFY(hosts.contains(after));
        QVERIFY(after != before);
        QCOMPARE(child<QLabel>(w, "stbServidor")->text(), QStringLiteral("Servidor: ") + after);

        // The same command now stores the typed row and reads the period again.
        w->btnApagarClick();
        QCOMPARE(prompter.calls(), QList<ScriptedPrompter::Call>());
        QVERIFY(!q.isModified());
        QCOMPARE(q.fieldValue(QStringLiteral("nr_01")).toInt(), 4321);

        db::Connection survivor;
        DB_TRY(connectTo(survivor, {after, m_cluster.password}));
        const QString rowSql = QStringLiteral("select nr_01 from pgmq where dt_inicio = '2032-01-01'");
        QCOMPARE(testdb::scalar(survivor, rowSql).toInt(), 4321);
        const QString countSql = QStringLiteral("select count(*) from pgmq");
        const int rows = testdb::scalar(survivor, countSql).toInt();

        QVERIFY(cluster(QStringLiteral("restart"), killed));
        restarted = true;
        db::Connection back;
        DB_TRY(connectTo(back, {nodeHost(killed), m_cluster.password}));
        QCOMPARE(testdb::scalar(back, rowSql).toInt(), 4321);
        QCOMPARE(testdb::scalar(back, countSql).toInt(), rows);
    }
};

QTEST_MAIN(TestCluster)
#include "TestCluster.moc"
