#include "config/ServerSettings.h"
#include "db/BusyScope.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/ServerWait.h"
#include "forms/ufrmAutenticacao.h"
#include "forms/ufrmEditar.h"
#include "forms/ufrmTramelia.h"
#include "tests/forms/ProgramFolder.h"
#include "tests/forms/ServerFaults.h"
#include "tests/support/Children.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestDb.h"
#include "widgets/DateEdit.h"
#include "widgets/DbIntegerEdit.h"
#include "widgets/QueryTableModel.h"
#include "widgets/ServerWaitIndicator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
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
const QString semConexao = QStringLiteral("Sem conexão com o servidor desde ");
const QString reconectadoAs = QStringLiteral("Reconectado às ");

// The program's way of waiting for the server, installed for one test as main() installs it
// for the program.
class InstalledWaiter
{
public:
    explicit InstalledWaiter(int showAfterMs = 2000)
    {
        indicator.setShowAfter(showAfterMs);
        db::ServerWait::setWaiter(&indicator);
    }
    ~InstalledWaiter() { db::ServerWait::setWaiter(nullptr); }
    InstalledWaiter(const InstalledWaiter&) = delete;
    InstalledWaiter& operator=(const InstalledWaiter&) = delete;
    ServerWaitIndicator indicator;
};

// Types `text` into `field` with the focus in it, as the user does.
void typeInto(QWidget* field, const QString& text)
{
    field->setFocus();
    QTest::keyClicks(field, text);
}

// Where the grid is on screen: the area of its current row.
QString currentArea(TfrmTramelia& w)
{
    return w.query().fieldValue(QStringLiteral("tx_aps")).toString();
}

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
        DB_TRY(
            testdb::applySchema(QStringLiteral("pgmq"), {QStringLiteral("--opcoes"),
                                                         m_serverDir.filePath(QStringLiteral("root.cnf"))}));
        QProcess sql;
        sql.start(QStringLiteral("mariadb"),
                  {QStringLiteral("--defaults-file=") + m_serverDir.filePath(QStringLiteral("root.cnf")),
                   QStringLiteral("pgmq"), QStringLiteral("-e"),
                   QStringLiteral("INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, nr_assinantes) "
                                  "VALUES ('A','2024-01-01','2024-01-31', 5);")});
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

    // One box an outage, a status bar that says what is true, and the period back (with the
    // same row current) once the server answers again, without the user selecting it.
    void anOutageIsToldOnceAndThePeriodComesBack()
    {
        const auto rootRun = [this](const QString& sql) {
            db::Connection root;
            DB_TRY(connectRoot(root, QStringLiteral("pgmq")));
            DB_TRY(root.execute(sql));
        };
        rootRun(QStringLiteral(
            "INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino) VALUES ('B','2024-01-01','2024-01-31')"));
        const auto removeB =
            qScopeGuard([&] { rootRun(QStringLiteral("DELETE FROM pgmq WHERE tx_aps = 'B'")); });
        ScriptedPrompter prompter;
        const auto w = openWindow(prompter);
        QVERIFY(w);
        QCOMPARE(child<QueryTableModel>(w, "grdModel")->rowCount(), 2);
        DB_TRY(w->query().moveTo(1));
        QCOMPARE(currentArea(*w), QStringLiteral("B"));

        // While the server answers, the watch does nothing.
        QVERIFY(tick(*w));
        QCOMPARE(w->statusText(), conectado);
        QCOMPARE(prompter.calls(), QList<ScriptedPrompter::Call>());

        server(QStringLiteral("stop"));
        bool restarted = false;
        const auto restart = qScopeGuard([&] {
            if (!restarted)
                server(QStringLiteral("start"));
        });
        QVERIFY(tick(*w));
        QVERIFY2(w->statusText().startsWith(semConexao) &&
                     w->statusText().endsWith(QStringLiteral("nova tentativa em 10 s")),
                 qPrintable(w->statusText()));
        QCOMPARE(prompter.calls().size(), 1);
        QCOMPARE(prompter.calls().first().kind, Kind::ShowError);
        // The cause in Portuguese; the client library's own words only in the details.
        const QString told = prompter.calls().first().text;
        QVERIFY2(told.startsWith(QStringLiteral("O servidor do banco de dados não responde.")) &&
                     told.contains(QStringLiteral("(erro 2002)")) && !told.contains(QStringLiteral("socket")),
                 qPrintable(told));
        QVERIFY2(prompter.errorDetails().first().startsWith(QStringLiteral("Erro 2002: ")),
                 qPrintable(prompter.errorDetails().first()));
        QCOMPARE(child<QueryTableModel>(w, "grdModel")->rowCount(),
                 0); // the failed reconnect closed the query
        // The later attempts are told in the status bar only.
        QVERIFY(tick(*w));
        QVERIFY(tick(*w));
        QCOMPARE(prompter.calls().size(), 1);
        QVERIFY(w->statusText().startsWith(semConexao));

        server(QStringLiteral("start"));
        restarted = true;
        prompter.clear();
        QVERIFY(tick(*w));
        QVERIFY2(w->statusText().startsWith(reconectadoAs), qPrintable(w->statusText()));
        QCOMPARE(prompter.calls(), QList<ScriptedPrompter::Call>());
        QCOMPARE(child<QueryTableModel>(w, "grdModel")->rowCount(), 2);
        QCOMPARE(currentArea(*w), QStringLiteral("B"));
        // A later outage is told again.
        QVERIFY(tick(*w));
        QVERIFY(w->statusText().startsWith(reconectadoAs));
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
            typeInto(nr02a, QStringLiteral("777"));
            typeInto(nr03a, QStringLiteral("555"));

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
        QVERIFY(w->statusText().startsWith(semConexao));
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
        QCOMPARE(child<QueryTableModel>(w, "grdModel")->rowCount(), 1);
    }

    // A command on a hung server: the window keeps serving its events, "Aguardando o servidor..." appears
    // after two seconds, and Cancelar ends the wait within a second; the rows on screen stay, and the next
    // tick after the server answers again shows the period afresh.
    void commandOnAHungServerCanBeCancelled()
    {
        ScriptedPrompter prompter;
        const auto w = openWindow(prompter);
        QVERIFY(w);
        InstalledWaiter waiter;
        ServerWaitIndicator& indicator = waiter.indicator;
        QElapsedTimer clock;
        qint64 shownAt = -1;
        qint64 cancelledAt = -1;
        QString shownText;
        QString typedMeanwhile;
        QLineEdit* date = child<DateEdit>(w, "edtDataFinal")->lineEdit();
        connect(&indicator, &ServerWaitIndicator::shown, this, [&](QWidget* shown) {
            shownAt = clock.elapsed();
            shownText = shown->findChild<QLabel*>()->text();
            // A field the command does not store takes what is typed at once.
            date->setFocus();
            date->end(false);
            QTest::keyClick(date, Qt::Key_Backspace);
            QTest::keyClicks(date, QStringLiteral("9"));
            typedMeanwhile = date->text();
            QTimer::singleShot(300, shown, [&, shown] {
                cancelledAt = clock.elapsed();
                QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("btnCancelar")),
                                  Qt::LeftButton);
            });
        });

        FrozenServer frozen(serverPid());
        QVERIFY(frozen.stopped());
        GapMeter gaps;
        clock.start();
        QTest::mouseClick(child<QPushButton>(w, "btnApagar"), Qt::LeftButton);
        const qint64 ended = clock.elapsed();
        QVERIFY2(gaps.longest() < 500, qPrintable(QString::number(gaps.longest())));
        QVERIFY2(shownAt >= 1500 && shownAt < 3000, qPrintable(QString::number(shownAt)));
        QCOMPARE(shownText, QStringLiteral("Aguardando o servidor..."));
        QCOMPARE(typedMeanwhile, QStringLiteral("31/01/2029"));
        QVERIFY2(cancelledAt > 0 && ended - cancelledAt < 1500,
                 qPrintable(QString::number(ended - cancelledAt)));
        QCOMPARE(prompter.calls().size(), 1);
        QVERIFY2(prompter.calls().first().text.contains(QStringLiteral("foi cancelada")),
                 qPrintable(prompter.calls().first().text));
        QCOMPARE(child<QueryTableModel>(w, "grdModel")->rowCount(), 1);

        frozen.thaw();
        prompter.clear();
        QVERIFY(tick(*w, 20000));
        QVERIFY2(w->statusText().startsWith(reconectadoAs), qPrintable(w->statusText()));
        QCOMPARE(prompter.calls(), QList<ScriptedPrompter::Call>());
        QCOMPARE(child<QueryTableModel>(w, "grdModel")->rowCount(), 1);
    }

    // A store that waits for another client's lock, cancelled: nothing is stored, the row
    // stays pending with what was typed (also what was typed during the wait), and it is
    // stored once the lock is gone and the watch has reconnected.
    void cancelledStoreKeepsTheRowPending()
    {
        db::Connection root;
        DB_TRY(connectRoot(root, QStringLiteral("pgmq")));
        DB_TRY(root.execute(QStringLiteral("UPDATE pgmq SET nr_02_a = NULL, nr_03_a = NULL")));
        ScriptedPrompter prompter;
        const auto w = openWindow(prompter);
        QVERIFY(w);
        InstalledWaiter waiter(300);
        ServerWaitIndicator& indicator = waiter.indicator;
        bool driven = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TfrmEditar*>(QApplication::activeModalWidget());
            if (!d)
                return;
            const auto cleanup = qScopeGuard([d] { d->hide(); });
            auto* nr02a = d->findChild<DbIntegerEdit*>(QStringLiteral("edtNr02A"));
            auto* nr03a = d->findChild<DbIntegerEdit*>(QStringLiteral("edtNr03A"));
            typeInto(nr02a, QStringLiteral("777"));
            connect(&indicator, &ServerWaitIndicator::shown, this, [nr03a](QWidget* shown) {
                // As after a click on a button that leaves the focus where the user types.
                typeInto(nr03a, QStringLiteral("55"));
                QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("btnCancelar")),
                                  Qt::LeftButton);
            });
            DB_TRY(root.execute(QStringLiteral("LOCK TABLES pgmq WRITE")));
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
            DB_TRY(root.execute(QStringLiteral("UNLOCK TABLES")));
            QVERIFY(d->isVisible());
            QCOMPARE(prompter.calls().size(), 1);
            QVERIFY2(prompter.calls().first().text.contains(QStringLiteral("foi cancelada")),
                     qPrintable(prompter.calls().first().text));
            QCOMPARE(w->query().state(), db::Query::State::Edit);
            QTest::qWait(50); // the keys held during the wait reach their field
            QCOMPARE(nr02a->text(), QStringLiteral("777"));
            QCOMPARE(nr03a->text(), QStringLiteral("55"));
            QCOMPARE(testdb::scalar(root, QStringLiteral("select nr_02_a from pgmq")), QVariant());
            driven = true;
        });
        QTest::mouseClick(child<QPushButton>(w, "Button1"), Qt::LeftButton);
        QVERIFY(driven);

        prompter.clear();
        QVERIFY(tick(*w, 20000));
        QVERIFY2(w->statusText().startsWith(reconectadoAs), qPrintable(w->statusText()));
        QCOMPARE(prompter.calls(), QList<ScriptedPrompter::Call>());
        QCOMPARE(testdb::scalar(root, QStringLiteral("select nr_02_a from pgmq")).toInt(), 777);
        QCOMPARE(testdb::scalar(root, QStringLiteral("select nr_03_a from pgmq")).toInt(), 55);
        QCOMPARE(w->query().state(), db::Query::State::Browse);
    }

    // A creation that waits for another client's lock, cancelled: the period is created
    // whole or not at all, and the user is told which.
    void cancelledCreationIsAllOrNothing()
    {
        db::Connection root;
        DB_TRY(connectRoot(root, QStringLiteral("pgmq")));
        ScriptedPrompter prompter;
        const auto w = openWindow(prompter);
        QVERIFY(w);
        InstalledWaiter waiter(300);
        ServerWaitIndicator& indicator = waiter.indicator;
        connect(&indicator, &ServerWaitIndicator::shown, this, [](QWidget* shown) {
            QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("btnCancelar")), Qt::LeftButton);
        });
        // A lock on the new period's place in the key, as another client's open transaction
        // that read it for update holds: the insert waits, the program's reads do not.
        DB_TRY(root.execute(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ")));
        DB_TRY(root.execute(QStringLiteral("START TRANSACTION")));
        DB_TRY(testdb::scalar(root, QStringLiteral("SELECT COUNT(*) FROM pgmq WHERE dt_inicio = '2024-02-01' "
                                                   "AND dt_termino = '2024-02-29' FOR UPDATE")));
        child<DateEdit>(w, "edtDataInicial")->setDate(QDate(2024, 2, 1));
        child<DateEdit>(w, "edtDataFinal")->setDate(QDate(2024, 2, 29));
        prompter.setNextAnswers({true});
        QTest::mouseClick(child<QPushButton>(w, "btnAdicionar"), Qt::LeftButton);
        DB_TRY(root.execute(QStringLiteral("COMMIT")));

        const QList<ScriptedPrompter::Call> told = prompter.calls();
        QVERIFY2(!told.isEmpty() && told.last().kind == Kind::ShowError &&
                     told.last().text.startsWith(
                         QStringLiteral("A criação foi cancelada e o período de coleta não foi criado")),
                 qPrintable(told.isEmpty() ? QString() : told.last().text));
        QCOMPARE(
            testdb::scalar(root, QStringLiteral("SELECT COUNT(*) FROM pgmq WHERE dt_inicio = '2024-02-01'"))
                .toInt(),
            0);
        // Nothing was left on the server to be carried out later.
        QTest::qWait(1500);
        QCOMPARE(
            testdb::scalar(root, QStringLiteral("SELECT COUNT(*) FROM pgmq WHERE dt_inicio = '2024-02-01'"))
                .toInt(),
            0);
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
