/*
 * Runs a database server of the suite's own through the source tree's dbserver.sh script, in a
 * temporary folder, and checks how the connection and the main form behave against it.
 * initTestCase must run first: it starts the server, points the client library at its socket and
 * creates the pgmq table with one row. The first test edits that row through a query on a server
 * without strict mode. The second test opens the whole form, stops and restarts the server, and
 * drives the form's reconnect timer by hand between the two. cleanupTestCase stops the server at
 * the end.
 */
#include "config/ServerSettings.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "forms/ufrmAutenticacao.h"
#include "forms/ufrmTramelia.h"
#include "tests/shell/ProgramFolder.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestDb.h"
#include "widgets/DateEdit.h"
#include "widgets/QueryTableModel.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

// The connection's faults that need a server of the suite's own: one stopped and started
// again, and one set up without strict mode. The server starts non-strict for the whole
// suite, as some installations are.
class TestWatch : public QObject
{
    Q_OBJECT

    QTemporaryDir m_serverDir;
    QString m_script;

    // Runs the script as `<command> <server folder>`, with its output forwarded to the test log,
    // and waits up to 60 s for it to exit with 0. A failed check here returns from this helper
    // only; the calling slot goes on.
    void server(const QString& command)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList args{command, m_serverDir.path()};
        // Every start, the restart in reconnectsAfterTheServerComesBack included, passes an empty
        // SQL mode, so the server never runs strict in this suite.
        if (command == QStringLiteral("start"))
            args << QStringLiteral("--sql-mode=");
        p.start(m_script, args);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
    }
    // The contents of a file the script leaves in the server folder, trimmed of the closing
    // newline; empty when the file cannot be read.
    QString serverFile(const QString& name)
    {
        QFile f(m_serverDir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).trimmed();
    }

private slots:
    void initTestCase()
    {
        m_script = qEnvironmentVariable("TRAMELIA_SOURCE_DIR") + QStringLiteral("/scripts/dbserver.sh");
        server(QStringLiteral("start"));
        // The client library reads this variable, so "localhost" reaches this server's socket
        // rather than a system one.
        qputenv("MYSQL_UNIX_PORT", serverFile(QStringLiteral("socket")).toLocal8Bit());
        QProcess sql;
        // Creates pgmq as root through root.cnf and stores one row with nr_assinantes 5. Both
        // tests rely on that row: one dated within January 2024, holding 5.
        sql.start(QStringLiteral("mariadb"),
                  {QStringLiteral("--defaults-file=") + m_serverDir.filePath(QStringLiteral("root.cnf")),
                   QStringLiteral("-e"),
                   QStringLiteral("CREATE DATABASE pgmq; USE pgmq; SOURCE %1/sql/pgmq.sql; "
                                  "INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, nr_assinantes) "
                                  "VALUES ('A','2024-01-01','2024-01-31', 5);")
                       .arg(qEnvironmentVariable("TRAMELIA_SOURCE_DIR"))});
        QVERIFY(sql.waitForFinished(30000));
        QCOMPARE(sql.exitCode(), 0);
    }

    void cleanupTestCase() { server(QStringLiteral("stop")); }

    void outOfRangeRefusedOnANonStrictServer()
    {
        db::Connection c;
        c.setLibraryLocation(testdb::systemClientLibrary());
        c.setHostName(QStringLiteral("localhost"));
        c.setUser(QStringLiteral("root"));
        // Takes everything after "password=" up to the end of that line of root.cnf.
        c.setPassword(QRegularExpression(QStringLiteral("password=(.*)"))
                          .match(serverFile(QStringLiteral("root.cnf")))
                          .captured(1));
        c.setDatabase(QStringLiteral("pgmq"));
        DB_TRY(c.connect());
        // The server itself would store the nearest number with only a warning.
        QVERIFY(!testdb::scalar(c, QStringLiteral("select @@GLOBAL.sql_mode"))
                     .toString()
                     .contains(QStringLiteral("STRICT")));

        db::Query q(c);
        q.setObjectName(QStringLiteral("tblPgmq"));
        q.setSql(QStringLiteral("select * from pgmq"));
        DB_TRY(q.open());
        DB_TRY(q.edit());
        // The value is only staged on the edited row; the server sees it when post() runs.
        DB_TRY(q.setFieldValue(QStringLiteral("nr_assinantes"), 99999999999LL));
        try {
            // Since the server would only warn, an AppError naming error 1264 shows the refusal
            // comes from post() itself.
            q.post();
            QFAIL("an out-of-range value was stored");
        } catch (const AppError& e) {
            QVERIFY2(e.text().contains(QStringLiteral("erro 1264")), qPrintable(e.text()));
        }
        // The refused post left the stored row as it was.
        QCOMPARE(testdb::scalar(c, QStringLiteral("select nr_assinantes from pgmq")).toInt(), 5);
    }

    void reconnectsAfterTheServerComesBack()
    {
        const QString rootPassword = QRegularExpression(QStringLiteral("password=(.*)"))
                                         .match(serverFile(QStringLiteral("root.cnf")))
                                         .captured(1);
        // A program folder holding the preferred client library and an ini that points the form at
        // pgmq as root.
        ProgramFolder folder;
        folder.addLibrary(ProgramFiles::preferredLibraryName());
        folder.writeIni(ProgramFolder::iniFor(QStringLiteral("pgmq"), rootPassword));
        ScriptedPrompter prompter;
        TfrmTramelia w(folder.path(), &prompter);
        // Queued before show(), this runs on the first turn of an event loop. When the login
        // dialog is then the active modal widget, it types into edtSenha and accepts the dialog;
        // otherwise it does nothing.
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<TfrmAutenticacao*>(QApplication::activeModalWidget())) {
                QTest::keyClicks(d->findChild<QLineEdit*>(QStringLiteral("edtSenha")),
                                 QStringLiteral("804279"));
                d->accept();
            }
        });
        w.show();
        // Polls the status for up to 5 s, as the connection is made after the login.
        QTRY_COMPARE_WITH_TIMEOUT(w.statusText(), QStringLiteral("Conectado ao sistema de Relatórios PGMQ."),
                                  5000);
        // The range 2024-01-01 to 2024-01-31 covers the single row stored by initTestCase, so the
        // grid shows one row.
        w.edtDataInicial->setDate(QDate(2024, 1, 1));
        w.edtDataFinal->setDate(QDate(2024, 1, 31));
        w.btnSelecionarClick();
        QCOMPARE(w.grdModel->rowCount(), 1);

        // While the server answers, the watch does nothing.
        w.tmrReconectaTimer();
        QCOMPARE(w.statusText(), QStringLiteral("Conectado ao sistema de Relatórios PGMQ."));

        // With the server gone, the next tick must find the connection dead and try to reconnect.
        // The status reads "Reconectado..." even though that attempt fails, and there is exactly
        // one error box naming error 2002.
        server(QStringLiteral("stop"));
        w.tmrReconectaTimer();
        QCOMPARE(w.statusText(), QStringLiteral("Reconectado..."));
        QCOMPARE(prompter.calls().size(), 1);
        QCOMPARE(prompter.calls().first().kind, ScriptedPrompter::Kind::ShowError);
        QVERIFY2(prompter.calls().first().text.contains(QStringLiteral("erro 2002")),
                 qPrintable(prompter.calls().first().text));
        QCOMPARE(w.grdModel->rowCount(), 0); // the failed reconnect closed the query
        // Each later tick tries again and reports again.
        w.tmrReconectaTimer();
        QCOMPARE(prompter.calls().size(), 2);

        // Restarted non-strict, as in initTestCase. The prompter is cleared so the next tick can
        // be checked to show no prompt at all.
        server(QStringLiteral("start"));
        prompter.clear();
        w.tmrReconectaTimer();
        QCOMPARE(prompter.calls(), QList<ScriptedPrompter::Call>());
        QVERIFY(w.connection().isConnected());
        // Selecting again finds the row, so the restarted server kept the data and the form's
        // query works over the new connection.
        w.btnSelecionarClick();
        QCOMPARE(w.grdModel->rowCount(), 1);
    }
};

QTEST_MAIN(TestWatch)
#include "tst_watch.moc"
