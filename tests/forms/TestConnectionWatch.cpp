#include "config/ServerSettings.h"
#include "db/BusyScope.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "forms/ufrmAutenticacao.h"
#include "forms/ufrmEditar.h"
#include "forms/ufrmTramelia.h"
#include "tests/forms/ProgramFolder.h"
#include "tests/support/Children.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestDb.h"
#include "widgets/DateEdit.h"
#include "widgets/DbIntegerEdit.h"
#include "widgets/QueryTableModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <csignal>

using testui::child;

using Kind = ScriptedPrompter::Kind;

namespace {

const QString conectado = QStringLiteral("Conectado ao sistema de Relatórios PGMQ.");
const QString reconectado = QStringLiteral("Reconectado...");

// Holds the server still (SIGSTOP) for as long as it lives: it keeps its connections but
// answers nothing, as a server that hangs. It always lets the server run again.
class FrozenServer
{
public:
    explicit FrozenServer(qint64 pid) : m_pid(static_cast<pid_t>(pid))
    {
        ::kill(m_pid, SIGSTOP);
        // The signal takes a moment to reach every thread, and a thread still running
        // would answer the next request.
        m_stopped = QTest::qWaitFor([this] { return allThreadsStopped(); }, 5000);
    }
    ~FrozenServer() { thaw(); }
    FrozenServer(const FrozenServer&) = delete;
    FrozenServer& operator=(const FrozenServer&) = delete;
    [[nodiscard]] bool stopped() const { return m_stopped; }
    void thaw()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGCONT);
        m_pid = 0;
    }

private:
    [[nodiscard]] bool allThreadsStopped() const
    {
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(m_pid));
        const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& id : ids) {
            QFile stat(tasks.filePath(id + QStringLiteral("/stat")));
            if (!stat.open(QIODevice::ReadOnly))
                return false;
            // The state follows the command name, which is in parentheses.
            const QByteArray line = stat.readAll();
            const qsizetype state = line.lastIndexOf(')') + 2;
            if (state < 2 || state >= line.size() || line.at(state) != 'T')
                return false;
        }
        return !ids.isEmpty();
    }

    pid_t m_pid;
    bool m_stopped = false;
};

// The longest time the event loop went without serving a 50 ms timer: how long the window
// looked frozen to the user.
class GapMeter
{
public:
    GapMeter()
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }
    [[nodiscard]] qint64 longest() const { return std::max(m_longest, m_clock.elapsed() - m_last); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

} // namespace

// The connection's faults that need a server of the suite's own: one stopped and started
// again, one held still, and one set up without strict mode. The server starts
// non-strict for the whole suite, as some installations are.
class TestConnectionWatch : public QObject
{
    Q_OBJECT

    QTemporaryDir m_serverDir;
    QString m_script;
    ProgramFolder m_folder;

    void server(const QString& command)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList args{command, m_serverDir.path()};
        if (command == QStringLiteral("start"))
            args << QStringLiteral("--sql-mode=");
        p.start(m_script, args);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
    }
    QString serverFile(const QString& name)
    {
        QFile f(m_serverDir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).trimmed();
    }
    QString rootPassword()
    {
        return QRegularExpression(QStringLiteral("password=(.*)"))
            .match(serverFile(QStringLiteral("root.cnf")))
            .captured(1);
    }
    qint64 serverPid() { return serverFile(QStringLiteral("mariadbd.pid")).toLongLong(); }
    void connectRoot(db::Connection& c, const QString& database)
    {
        c.setLibraryLocation(testdb::systemClientLibrary());
        c.setHostName(QStringLiteral("localhost"));
        c.setUser(QStringLiteral("root"));
        c.setPassword(rootPassword());
        c.setDatabase(database);
        c.connect();
    }

    // The main window as the program opens it, the access password typed, connected and
    // with the suite's period selected.
    std::unique_ptr<TfrmTramelia> openWindow(ScriptedPrompter& prompter)
    {
        auto w = std::make_unique<TfrmTramelia>(m_folder.path(), &prompter);
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<TfrmAutenticacao*>(QApplication::activeModalWidget())) {
                QTest::keyClicks(d->findChild<QLineEdit*>(QStringLiteral("edtSenha")),
                                 QStringLiteral("804279"));
                d->accept();
            }
        });
        // The tests tick the watch themselves.
        w->findChild<QTimer*>(QStringLiteral("tmrReconecta"))->stop();
        w->show();
        if (!QTest::qWaitFor([&] { return w->statusText() == conectado; }, 5000))
            return nullptr;
        child<DateEdit>(w, "edtDataInicial")->setDate(QDate(2024, 1, 1));
        child<DateEdit>(w, "edtDataFinal")->setDate(QDate(2024, 1, 31));
        w->btnSelecionarClick();
        return w;
    }

    // One tick of the watch, run to its end.
    static bool tick(TfrmTramelia& w, int timeoutMs = 5000)
    {
        QSignalSpy finished(&w, &TfrmTramelia::watchFinished);
        w.tmrReconectaTimer();
        return QTest::qWaitFor([&] { return finished.count() == 1; }, timeoutMs);
    }

private slots:
    void initTestCase()
    {
        m_script = qEnvironmentVariable("TRAMELIA_SOURCE_DIR") + QStringLiteral("/scripts/dbserver.sh");
        server(QStringLiteral("start"));
        qputenv("MYSQL_UNIX_PORT", serverFile(QStringLiteral("socket")).toLocal8Bit());
        QProcess sql;
        sql.start(QStringLiteral("mariadb"),
                  {QStringLiteral("--defaults-file=") + m_serverDir.filePath(QStringLiteral("root.cnf")),
                   QStringLiteral("-e"),
                   QStringLiteral("CREATE DATABASE pgmq; USE pgmq; SOURCE %1/sql/pgmq.sql; "
                                  "INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, nr_assinantes) "
                                  "VALUES ('A','2024-01-01','2024-01-31', 5);")
                       .arg(qEnvironmentVariable("TRAMELIA_SOURCE_DIR"))});
        QVERIFY(sql.waitForFinished(30000));
        QCOMPARE(sql.exitCode(), 0);
        m_folder.addLibrary(ProgramFiles::preferredLibraryName());
        m_folder.writeIni(ProgramFolder::iniFor(QStringLiteral("pgmq"), rootPassword()));
    }

    void cleanupTestCase() { server(QStringLiteral("stop")); }

    void outOfRangeRefusedOnANonStrictServer()
    {
        db::Connection c;
        DB_TRY(connectRoot(c, QStringLiteral("pgmq")));
        // The server itself would store the nearest number with only a warning.
        QVERIFY(!testdb::scalar(c, QStringLiteral("select @@GLOBAL.sql_mode"))
                     .toString()
                     .contains(QStringLiteral("STRICT")));

        db::Query q(c);
        q.setObjectName(QStringLiteral("tblPgmq"));
        q.setSql(QStringLiteral("select * from pgmq"));
        DB_TRY(q.open());
        DB_TRY(q.edit());
        DB_TRY(q.setFieldValue(QStringLiteral("nr_assinantes"), 99999999999LL));
        const std::optional<AppError> refused = testdb::errorOf([&] { q.post(); });
        QVERIFY(refused);
        QCOMPARE(refused->kind(), AppError::Kind::BadValue);
        QCOMPARE(refused->nativeCode(), 1264u);
        QCOMPARE(testdb::scalar(c, QStringLiteral("select nr_assinantes from pgmq")).toInt(), 5);
    }

    void reconnectsAfterTheServerComesBack()
    {
        ScriptedPrompter prompter;
        const auto w = openWindow(prompter);
        QVERIFY(w);
        QCOMPARE(child<QueryTableModel>(w, "grdModel")->rowCount(), 1);

        // While the server answers, the watch does nothing.
        QVERIFY(tick(*w));
        QCOMPARE(w->statusText(), conectado);
        QCOMPARE(prompter.calls(), QList<ScriptedPrompter::Call>());

        server(QStringLiteral("stop"));
        QVERIFY(tick(*w));
        QCOMPARE(w->statusText(), reconectado);
        QCOMPARE(prompter.calls().size(), 1);
        QCOMPARE(prompter.calls().first().kind, Kind::ShowError);
        QVERIFY2(prompter.calls().first().text.contains(QStringLiteral("erro 2002")),
                 qPrintable(prompter.calls().first().text));
        QCOMPARE(child<QueryTableModel>(w, "grdModel")->rowCount(),
                 0); // the failed reconnect closed the query
        // Each later tick tries again and reports again.
        QVERIFY(tick(*w));
        QCOMPARE(prompter.calls().size(), 2);

        server(QStringLiteral("start"));
        prompter.clear();
        QVERIFY(tick(*w));
        QCOMPARE(prompter.calls(), QList<ScriptedPrompter::Call>());
        QVERIFY(w->connection().isConnected());
        w->btnSelecionarClick();
        QCOMPARE(child<QueryTableModel>(w, "grdModel")->rowCount(), 1);
    }

    // A server that hangs answers nothing until the read timeout (30 s) and holds a new
    // connection until the connect timeout (10 s); the window must keep serving its events
    // all that time, and the watch must reconnect once the server answers again.
    void typedCountsSurviveTheServerStopping_data()
    {
        QTest::addColumn<bool>("changedMeanwhile");
        QTest::newRow("row unchanged") << false;
        QTest::newRow("row changed during the outage") << true;
    }

    void typedCountsSurviveTheServerStopping()
    {
        QFETCH(bool, changedMeanwhile);
        const auto server_ = [this](const QString& sql) {
            db::Connection root;
            DB_TRY(connectRoot(root, QStringLiteral("pgmq")));
            DB_TRY(root.execute(sql));
        };
        server_(QStringLiteral("UPDATE pgmq SET nr_02_a = NULL, nr_03_a = NULL"));
        ScriptedPrompter prompter;
        const auto w = openWindow(prompter);
        QVERIFY(w);
        bool driven = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TfrmEditar*>(QApplication::activeModalWidget());
            if (!d)
                return;
            const auto cleanup = qScopeGuard([d] { d->hide(); });
            auto* nr02a = d->findChild<DbIntegerEdit*>(QStringLiteral("edtNr02A"));
            auto* nr03a = d->findChild<DbIntegerEdit*>(QStringLiteral("edtNr03A"));
            nr02a->setFocus();
            QTest::keyClicks(nr02a, QStringLiteral("777"));
            nr03a->setFocus();
            QTest::keyClicks(nr03a, QStringLiteral("555"));

            server(QStringLiteral("stop"));
            // A failed check below must not leave the server down for the tests after it.
            bool restarted = false;
            const auto restart = qScopeGuard([&] {
                if (!restarted)
                    server(QStringLiteral("start"));
            });
            QVERIFY(tick(*w));
            QCOMPARE(prompter.calls().size(), 1);
            QVERIFY(prompter.calls().first().text.contains(QStringLiteral("erro 2002")));
            // The failed reconnect leaves what was typed, on screen and in the row.
            QCOMPARE(nr02a->text(), QStringLiteral("777"));
            QCOMPARE(nr03a->text(), QStringLiteral("555"));
            QCOMPARE(child<QueryTableModel>(w, "grdModel")->index(0, 4).data().toString(),
                     QStringLiteral("5"));
            QCOMPARE(w->query().state(), db::Query::State::Edit);

            server(QStringLiteral("start"));
            restarted = true;
            if (changedMeanwhile)
                server_(QStringLiteral("UPDATE pgmq SET nr_02_a = 1"));
            prompter.clear();
            QVERIFY(tick(*w));
            QCOMPARE(prompter.calls(), QList<ScriptedPrompter::Call>());
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
            if (changedMeanwhile) {
                QCOMPARE(prompter.calls().size(), 1);
                QVERIFY2(prompter.calls().first().text.contains(QStringLiteral("alterado por outro usuário")),
                         qPrintable(prompter.calls().first().text));
            } else {
                QCOMPARE(prompter.calls(), QList<ScriptedPrompter::Call>());
            }
            driven = true;
        });
        QTest::mouseClick(child<QPushButton>(w, "Button1"), Qt::LeftButton);
        QVERIFY(driven);
        db::Connection root;
        DB_TRY(connectRoot(root, QStringLiteral("pgmq")));
        QCOMPARE(testdb::scalar(root, QStringLiteral("select nr_02_a from pgmq")).toInt(),
                 changedMeanwhile ? 1 : 777);
        QCOMPARE(testdb::scalar(root, QStringLiteral("select nr_03_a from pgmq")),
                 changedMeanwhile ? QVariant() : QVariant(555LL));
    }

    void windowStaysAliveWhileTheServerHangs()
    {
        ScriptedPrompter prompter;
        const auto w = openWindow(prompter);
        QVERIFY(w);
        QCOMPARE(child<QueryTableModel>(w, "grdModel")->rowCount(), 1);
        QSignalSpy finished(w.get(), &TfrmTramelia::watchFinished);

        FrozenServer frozen(serverPid());
        QVERIFY(frozen.stopped());
        GapMeter gaps;
        QElapsedTimer tickTime;
        tickTime.start();
        w->tmrReconectaTimer();
        QVERIFY2(tickTime.elapsed() < 2000, qPrintable(QString::number(tickTime.elapsed())));
        // Later ticks while the check or the reconnect is under way do nothing.
        QTest::qWait(200);
        w->tmrReconectaTimer();
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() >= 1, 90000);
        QCOMPARE(finished.count(), 1);
        QVERIFY2(gaps.longest() < 3000, qPrintable(QString::number(gaps.longest())));
        QCOMPARE(w->statusText(), reconectado);
        QCOMPARE(prompter.calls().size(), 1);
        QCOMPARE(prompter.calls().first().kind, Kind::ShowError);
        QVERIFY2(prompter.calls().first().text.contains(QStringLiteral("erro 2013")),
                 qPrintable(prompter.calls().first().text));
        QCOMPARE(child<QueryTableModel>(w, "grdModel")->rowCount(), 0);

        frozen.thaw();
        prompter.clear();
        QVERIFY(tick(*w, 15000));
        QCOMPARE(prompter.calls(), QList<ScriptedPrompter::Call>());
        QVERIFY(w->connection().isConnected());
        w->btnSelecionarClick();
        QCOMPARE(child<QueryTableModel>(w, "grdModel")->rowCount(), 1);
    }

    // A command started while the watch's check waits on a hung server waits for the check,
    // with the wait cursor, and ends with the lost-connection message within the read
    // timeout; it never uses the connection alongside the check.
    void commandOnAHungServerEndsWithTheConnectionLost()
    {
        ScriptedPrompter prompter;
        const auto w = openWindow(prompter);
        QVERIFY(w);
        QSignalSpy finished(w.get(), &TfrmTramelia::watchFinished);
        QElapsedTimer command;
        QList<QPair<bool, qint64>> busy; // each change of the cursor, and when
        db::BusyScope::setHandler([&](bool b) { busy.append({b, command.elapsed()}); });
        const auto noHandler = qScopeGuard([] { db::BusyScope::setHandler({}); });

        FrozenServer frozen(serverPid());
        QVERIFY(frozen.stopped());
        w->tmrReconectaTimer();
        command.start();
        QTest::mouseClick(child<QPushButton>(w, "btnSelecionar"), Qt::LeftButton);
        const qint64 took = command.elapsed();
        QVERIFY2(took > 20000 && took < 45000, qPrintable(QString::number(took)));
        // The wait cursor showed for the whole wait.
        QCOMPARE(busy.size(), 2);
        QVERIFY(busy[0].first && !busy[1].first);
        QVERIFY(busy[0].second < 1000 && busy[1].second > took - 1000);
        QCOMPARE(prompter.calls().size(), 1);
        QVERIFY2(prompter.calls().first().text.contains(QStringLiteral("foi perdida")),
                 qPrintable(prompter.calls().first().text));

        // The watch goes on to reconnect, which succeeds once the server answers again.
        frozen.thaw();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QCOMPARE(w->statusText(), reconectado);
        QCOMPARE(prompter.calls().size(), 1);
        QVERIFY(w->connection().isConnected());
        w->btnSelecionarClick();
        QCOMPARE(child<QueryTableModel>(w, "grdModel")->rowCount(), 1);
    }

    // Closing the window while the watch's check waits on a hung server neither waits for
    // the server nor leaves the connection behind: it is closed once the check ends.
    void windowClosedWhileTheCheckWaits()
    {
        db::Connection admin;
        DB_TRY(connectRoot(admin, {}));
        const QString programConnections =
            QStringLiteral("select count(*) from information_schema.processlist where db = 'pgmq'");
        ScriptedPrompter prompter;
        auto w = openWindow(prompter);
        QVERIFY(w);
        QTRY_COMPARE(testdb::scalar(admin, programConnections).toInt(), 1);

        FrozenServer frozen(serverPid());
        QVERIFY(frozen.stopped());
        w->tmrReconectaTimer();
        QTest::qWait(100);
        QElapsedTimer closing;
        closing.start();
        w.reset();
        QVERIFY2(closing.elapsed() < 2000, qPrintable(QString::number(closing.elapsed())));

        frozen.thaw();
        QTRY_COMPARE_WITH_TIMEOUT(testdb::scalar(admin, programConnections).toInt(), 0, 10000);
        QCOMPARE(prompter.calls(), QList<ScriptedPrompter::Call>());
    }
};

QTEST_MAIN(TestConnectionWatch)
#include "TestConnectionWatch.moc"
