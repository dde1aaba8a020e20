#include "config/IniFile.h"
#include "config/ServerSettings.h"
#include "db/Connection.h"
#include "tests/support/TestDb.h"
#include "tests/tools/banco/BancoRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

// The administrator's command on the private three-node Galera cluster: set up through
// the node list, the login works through every node, and `verificar` shows each node's
// place in the group.
class TestBancoCluster : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void instalarThroughTheListServesEveryNode();
    void verificarShowsEachNodeAndHowToBringTheGroupBack();
    void lostMajorityIsToldWithTheNodeToRestartFrom();

private:
    [[nodiscard]] QStringList admin(const QString& servers) const;

    QTemporaryDir m_dir;
    QString m_rootPassword;
    QString m_passwordFile;
};

namespace {

const QString database = QStringLiteral("tst_banco_cluster");
const QString login = QStringLiteral("tst_banco_cluster");

QString clusterFile(const QString& name)
{
    QFile f(qEnvironmentVariable("TRAMELIA_TEST_CLUSTER_DIR") + QLatin1Char('/') + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("Cannot read %s: is the test cluster running (CTest fixture cluster)?",
               qPrintable(f.fileName()));
    return QString::fromUtf8(f.readAll()).trimmed();
}

QStringList nodes()
{
    return clusterFile(QStringLiteral("hosts")).split(QLatin1Char(','));
}

// Runs scripts/cluster.sh on the test cluster; true when it ended well.
bool cluster(const QString& command, int node)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(qEnvironmentVariable("TRAMELIA_SOURCE_DIR") + QStringLiteral("/scripts/cluster.sh"),
            {command, qEnvironmentVariable("TRAMELIA_TEST_CLUSTER_DIR"), QString::number(node)});
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

void TestBancoCluster::initTestCase()
{
    const QString password = QRegularExpression(QStringLiteral("password=(.*)"))
                                 .match(clusterFile(QStringLiteral("root.cnf")))
                                 .captured(1)
                                 .trimmed();
    QVERIFY(!password.isEmpty());
    m_rootPassword = password;
    m_passwordFile = m_dir.filePath(QStringLiteral("senha"));
    QFile f(m_passwordFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(password.toUtf8() + "\n");
}

QStringList TestBancoCluster::admin(const QString& servers) const
{
    return {"--servidor",   servers,   "--admin", "root",      "--senha-arquivo",
            m_passwordFile, "--banco", database,  "--usuario", login};
}

void TestBancoCluster::instalarThroughTheListServesEveryNode()
{
    const QStringList all = nodes();
    QCOMPARE(all.size(), 3);
    // Made through the first node; each node on its own must then know the login and table.
    const banco::Run run =
        banco::run(QStringList{"instalar", "--nova-senha"} + admin(all.join(QLatin1Char(','))));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("Servidor: ") + all[0]), qPrintable(run.err));
    const QString password = IniFile::fromBytes(run.out.toUtf8())
                                 .readString(QStringLiteral("Servidor"), QStringLiteral("Password"));
    QVERIFY(!password.isEmpty());
    for (const QString& node : all) {
        db::Connection program;
        program.setLibraryLocation(testdb::systemClientLibrary());
        ServerSettings{node, database, login, password}.applyTo(program);
        DB_TRY(program.connect());
        DB_TRY(program.execute(QStringLiteral("SELECT COUNT(*) FROM pgmq")));
        const std::optional<AppError> refused =
            testdb::errorOf([&] { program.execute(QStringLiteral("DELETE FROM pgmq")); });
        QVERIFY2(refused && refused->nativeCode() == 1142, qPrintable(node));
    }
    // The schema's steps went through the first node; the group copied them and their record:
    // every node lists every step of the tree's sql/ folder.
    QStringList steps;
    for (const QString& file : QDir(qEnvironmentVariable("TRAMELIA_SOURCE_DIR") + QStringLiteral("/sql"))
                                   .entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        steps << QString::number(file.left(3).toInt());
    QVERIFY(steps.size() >= 3);
    for (const QString& node : all) {
        db::Connection root;
        root.setLibraryLocation(testdb::systemClientLibrary());
        ServerSettings{node, database, QStringLiteral("root"), m_rootPassword}.applyTo(root);
        DB_TRY(root.connect());
        QCOMPARE(testdb::scalar(
                     root, QStringLiteral("SELECT GROUP_CONCAT(passo ORDER BY passo) FROM tramelia_esquema"))
                     .toString(),
                 steps.join(QLatin1Char(',')));
        QVERIFY(
            testdb::scalar(
                root, QStringLiteral("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE"
                                     " TABLE_SCHEMA = DATABASE() AND INDEX_NAME = 'ix_pgmq_aps_historico'"))
                .toInt() > 0);
    }
}

void TestBancoCluster::verificarShowsEachNodeAndHowToBringTheGroupBack()
{
    const QStringList all = nodes();
    QVERIFY(banco::run(QStringList{"instalar"} + admin(all.join(QLatin1Char(',')))).exitCode == 0);

    const banco::Run run = banco::run(QStringList{"verificar"} + admin(all.join(QLatin1Char(','))));
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    const QStringList lines = run.out.split(QLatin1Char('\n'));
    for (int i = 0; i < 3; ++i) {
        const QRegularExpression healthy(
            QStringLiteral("^%1: responde; MariaDB \\S+; Galera: wsrep_cluster_status Primary, "
                           "wsrep_local_state_comment Synced, 3 nó\\(s\\) no grupo, último commit \\d+$")
                .arg(QRegularExpression::escape(all[i])));
        QVERIFY2(healthy.match(lines.value(i)).hasMatch(), qPrintable(lines.value(i)));
    }
    QVERIFY(lines.contains(QStringLiteral("Tabela tst_banco_cluster.pgmq: existe")));
    // The way back from a full stop is always told on a cluster.
    QVERIFY2(run.out.contains(QStringLiteral("galera_new_cluster")) &&
                 run.out.contains(QStringLiteral("safe_to_bootstrap")),
             qPrintable(run.out));

    // A node of the list that is not there fails the check, the others are still shown.
    const banco::Run withDown = banco::run(
        QStringList{"verificar"} + admin(all.join(QLatin1Char(',')) + QStringLiteral(",127.0.0.1:1")));
    QCOMPARE(withDown.exitCode, 1);
    QVERIFY2(withDown.out.contains(QStringLiteral("127.0.0.1:1: não responde (ERROR 2002")),
             qPrintable(withDown.out));
    QCOMPARE(withDown.out.count(QStringLiteral("wsrep_cluster_status Primary")), 3);
}

// Two nodes die: the one left has no majority, and the command says to restart the group
// from it. Doing what it says brings the group back, which `verificar` then confirms.
void TestBancoCluster::lostMajorityIsToldWithTheNodeToRestartFrom()
{
    const QStringList all = nodes();
    const QStringList arguments = QStringList{"verificar"} + admin(all.join(QLatin1Char(',')));
    bool restored = false;
    // Whatever happens here, the other suites need the group whole.
    // The node left alone is not ready for use, and the program's connection rightly refuses
    // such a node: the administrator's client tells it to form a group of its own.
    const auto bootstrap = [this](const QString& node) {
        const qsizetype colon = node.lastIndexOf(QLatin1Char(':'));
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MYSQL_PWD"), m_rootPassword);
        client.setProcessEnvironment(env);
        client.start(QStringLiteral("mariadb"),
                     {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"), QStringLiteral("-h"),
                      node.left(colon), QStringLiteral("-P"), node.mid(colon + 1), QStringLiteral("-uroot"),
                      QStringLiteral("-e"),
                      QStringLiteral("SET GLOBAL wsrep_provider_options = 'pc.bootstrap=YES'")});
        return client.waitForFinished(30000) && client.exitStatus() == QProcess::NormalExit &&
               client.exitCode() == 0;
    };
    const auto restore = qScopeGuard([&] {
        if (restored)
            return;
        static_cast<void>(bootstrap(all[0]));
        cluster(QStringLiteral("restart"), 2);
        cluster(QStringLiteral("restart"), 3);
    });
    QVERIFY(cluster(QStringLiteral("kill"), 2));
    QVERIFY(cluster(QStringLiteral("kill"), 3));

    banco::Run run;
    QTRY_VERIFY_WITH_TIMEOUT((run = banco::run(arguments)).out.contains(QStringLiteral("non-Primary")),
                             30000);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.contains(QStringLiteral("só no nó de maior último commit,\n%1:\n").arg(all[0])),
             qPrintable(run.out));
    QVERIFY2(run.out.contains(all[1] + QStringLiteral(": não responde")), qPrintable(run.out));

    QVERIFY(bootstrap(all[0]));
    QVERIFY(cluster(QStringLiteral("restart"), 2));
    QVERIFY(cluster(QStringLiteral("restart"), 3));
    restored = true;
    QTRY_VERIFY_WITH_TIMEOUT((run = banco::run(arguments)).exitCode == 0, 30000);
    QCOMPARE(run.out.count(QStringLiteral("wsrep_local_state_comment Synced, 3 nó(s) no grupo")), 3);
}

QTEST_GUILESS_MAIN(TestBancoCluster)
#include "TestBancoCluster.moc"
