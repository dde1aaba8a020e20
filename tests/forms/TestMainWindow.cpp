/*
 * Tests the main window's start-up and its controls. It checks how the password dialog's answer
 * decides whether the program connects or ends. It also checks how the settings file and the
 * client library files in the program folder shape the connection, and how skipped HostName
 * entries are reported. Run bundles a temporary program folder, a scripted prompter and the
 * window; it collects every statusChanged text and counts endRequested. Run::show queues the
 * password answer on a zero-delay timer before showing the window. Data-driven slots take their
 * cases from the matching _data function, one row per case.
 */
#include "config/ServerSettings.h"
#include "data/ChangeHistory.h"
#include "forms/ufrmAutenticacao.h"
#include "forms/ufrmTramelia.h"
#include "tests/forms/ProgramFolder.h"
#include "tests/support/Children.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestDb.h"
#include "widgets/DataGrid.h"
#include "widgets/DateEdit.h"
#include "widgets/QueryTableModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using testui::child;

using Call = ScriptedPrompter::Call;
using Kind = ScriptedPrompter::Kind;

namespace {

// The ways the password dialog can be closed; Run::show maps each one to a click, a key or
// close().
enum class CloseBy
{
    Ok,
    Enter,
    Cancelar,
    Esc,
    CloseBox
};

// The text of the Inform box expected whenever the connection fails.
const QString conexaoFalhou = QStringLiteral("A conexão com o servidor do PGMQ não foi realizada.");
// The start-up statuses in order; tests compare the whole list, so an extra, missing or reordered
// step fails.
const QStringList startStatuses = {QStringLiteral("Conectando ao servidor do PGMQ..."),
                                   QStringLiteral("Conexão realizada."),
                                   QStringLiteral("Conectado ao sistema de Relatórios PGMQ.")};

// The main window as the program opens it, with the password dialog answered as a user
// would answer it.
struct Run
{
    ProgramFolder folder;
    ScriptedPrompter prompter;
    std::unique_ptr<TfrmTramelia> window;
    QStringList statuses;
    // Stays false when start-up ends before the password dialog appears.
    bool dialogSeen = false;
    std::unique_ptr<QSignalSpy> ended;

    // Kept apart from show() so tests can inspect the window before it is shown.
    void create()
    {
        window = std::make_unique<TfrmTramelia>(folder.path(), &prompter);
        QObject::connect(window.get(), &TfrmTramelia::statusChanged,
                         [this](const QString& s) { statuses << s; });
        // Each endRequested emission is counted; a count of 1 means the program asked to end.
        ended = std::make_unique<QSignalSpy>(window.get(), &TfrmTramelia::endRequested);
    }

    void show(const QString& password, CloseBy how)
    {
        if (!window)
            create();
        // window->show() is expected to open the modal password dialog, whose event loop fires
        // this zero-delay timer, so the lambda finds the dialog as the active modal widget.
        QTimer::singleShot(0, [this, password, how] {
            auto* dialog = qobject_cast<TfrmAutenticacao*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialogSeen = true;
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("edtSenha"));
            // Keys are typed one by one, so the leading and trailing blanks of the data rows reach
            // the field.
            QTest::keyClicks(edit, password);
            switch (how) {
            case CloseBy::Ok:
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
                break;
            case CloseBy::Enter:
                QTest::keyClick(edit, Qt::Key_Return);
                break;
            case CloseBy::Cancelar:
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnCancelar")),
                                  Qt::LeftButton);
                break;
            case CloseBy::Esc:
                QTest::keyClick(edit, Qt::Key_Escape);
                break;
            case CloseBy::CloseBox:
                dialog->close();
                break;
            }
        });
        window->show();
    }
};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

    const QString m_db = QStringLiteral("tst_mainwindow");

private slots:
    void initTestCase()
    {
        // The test database is recreated and the client is pointed at the test server once, before
        // any slot runs.
        DB_TRY(testdb::recreateDatabase(m_db));
        testdb::pointClientAtServer();
    }

    // With the right password, every way of closing the dialog starts the program. A wrong
    // password, an empty one, or one with a blank before or after ends it, so the text is compared
    // untrimmed.
    void passwordDecidesTheStart_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<CloseBy>("closedBy");
        QTest::addColumn<bool>("starts");
        // clang-format off
        QTest::newRow("right, OK")        << "804279"  << CloseBy::Ok       << true;
        QTest::newRow("right, Enter")     << "804279"  << CloseBy::Enter    << true;
        QTest::newRow("right, Cancelar")  << "804279"  << CloseBy::Cancelar << true;
        QTest::newRow("right, Esc")       << "804279"  << CloseBy::Esc      << true;
        QTest::newRow("right, close box") << "804279"  << CloseBy::CloseBox << true;
        QTest::newRow("wrong")            << "804270"  << CloseBy::Ok       << false;
        QTest::newRow("empty")            << ""        << CloseBy::Ok       << false;
        QTest::newRow("blank before")     << " 804279" << CloseBy::Ok       << false;
        QTest::newRow("blank after")      << "804279 " << CloseBy::Enter    << false;
        // clang-format on
    }

    void passwordDecidesTheStart()
    {
        QFETCH(QString, typed);
        QFETCH(CloseBy, closedBy);
        QFETCH(bool, starts);
        Run run;
        run.folder.addLibrary(ProgramFiles::preferredLibraryName());
        // The settings are the ones iniFor builds for this database and the root password.
        run.folder.writeIni(ProgramFolder::iniFor(m_db, testdb::rootPassword()));
        run.create();
        // Before the connection the period buttons wait; select, report and edit do not.
        QVERIFY(!child<QPushButton>(run.window, "btnAdicionar")->isEnabled());
        QVERIFY(!child<QPushButton>(run.window, "btnAtualizar")->isEnabled());
        QVERIFY(!child<QPushButton>(run.window, "btnApagar")->isEnabled());
        QVERIFY(child<QPushButton>(run.window, "btnSelecionar")->isEnabled());
        QVERIFY(child<QPushButton>(run.window, "btnRelatorio")->isEnabled());
        QVERIFY(child<QPushButton>(run.window, "Button1")->isEnabled());
        run.show(typed, closedBy);
        QVERIFY(run.dialogSeen);
        if (starts) {
            QVERIFY(run.window->isVisible());
            // The connection is made after show() returns, so the statuses are polled for up to
            // five seconds.
            QTRY_COMPARE_WITH_TIMEOUT(run.statuses, startStatuses, 5000);
            QVERIFY(run.window->connection().isConnected());
            for (QPushButton* b : {child<QPushButton>(run.window, "btnAdicionar"),
                                   child<QPushButton>(run.window, "btnSelecionar"),
                                   child<QPushButton>(run.window, "btnAtualizar"),
                                   child<QPushButton>(run.window, "btnApagar")})
                QVERIFY(b->isEnabled());
            QCOMPARE(run.ended->count(), 0);
        } else {
            // A refused password emits endRequested once and leaves the window hidden.
            QCOMPARE(run.ended->count(), 1);
            QVERIFY(!run.window->isVisible());
            // Waiting 1.5 s gives a late connection start time to show itself as a status or a
            // live connection.
            QTest::qWait(1500); // past the moment the connection would have started
            QVERIFY(run.statuses.isEmpty());
            QVERIFY(!run.window->connection().isConnected());
        }
        QVERIFY(run.prompter.calls().isEmpty());
    }

    // Connected, the program has told the server who works; on a server without the change
    // history the status bar says so, and nothing else changes.
    void historyOnTheServer_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("installed") << true;
        QTest::newRow("not installed") << false;
    }

    void historyOnTheServer()
    {
        QFETCH(bool, installed);
        QString database = m_db;
        if (!installed) {
            // This database gets only the first two schema steps, copied into a temporary folder,
            // so applySchema applies nothing beyond them.
            database += QStringLiteral("_sem_historico");
            QTemporaryDir steps;
            for (const char* step : {"001-pgmq.sql", "002-historico-index.sql"})
                QVERIFY(QFile::copy(qEnvironmentVariable("TRAMELIA_SOURCE_DIR") + QStringLiteral("/sql/") +
                                        QLatin1String(step),
                                    steps.filePath(QLatin1String(step))));
            // It is dropped first so a database left from an earlier run, with later steps
            // applied, is not reused.
            DB_TRY(testdb::connectRoot()->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database)));
            DB_TRY(testdb::applySchema(database, {QStringLiteral("--passos"), steps.path(), QStringLiteral("--opcoes"),
                                                  testdb::serverDir() + QStringLiteral("/root.cnf")}));
        }
        Run run;
        run.folder.addLibrary(ProgramFiles::preferredLibraryName());
        run.folder.writeIni(ProgramFolder::iniFor(database, testdb::rootPassword()));
        run.show(QStringLiteral("804279"), CloseBy::Ok);
        QTRY_COMPARE_WITH_TIMEOUT(run.statuses, startStatuses, 5000);
        // The session variable, read through the window's own connection, holds the person of this
        // session, so the server knows who works.
        QCOMPARE(testdb::scalar(run.window->connection(), QStringLiteral("SELECT @tramelia_pessoa")).toString(),
                 ChangeHistory::personOfThisSession());
        // The status bar stays empty on an installed server; otherwise it shows the hint.
        QCOMPARE(child<QStatusBar>(run.window, "stbStatus")->currentMessage(),
                 installed ? QString()
                           : QStringLiteral("O histórico de alterações não está instalado neste servidor "
                                            "(tramelia-banco atualizar)."));
        // Checked again after the other assertions: no further status was added.
        QCOMPARE(run.statuses, startStatuses);
        QVERIFY(run.prompter.calls().isEmpty());
    }

    // Taken for a missing file, it would say that no password is set, or log in with empty
    // settings; the tests run as root, so a folder stands where the file should be.
    void unreadableSettingsFileEndsTheProgram()
    {
        Run run;
        run.folder.addLibrary(ProgramFiles::preferredLibraryName());
        // A folder named like the settings file makes reading it fail with a real error.
        QVERIFY(QDir(run.folder.path()).mkdir(QStringLiteral("pgmq.ini")));
        run.show(QStringLiteral("804279"), CloseBy::Ok);
        QVERIFY(!run.dialogSeen);
        QCOMPARE(run.prompter.calls().size(), 1);
        const Call shown = run.prompter.calls()[0];
        QCOMPARE(shown.kind, Kind::ShowError);
        const QString prefix = QStringLiteral("Não foi possível ler o arquivo de configuração \"%1\": ")
                                   .arg(ProgramFiles::settingsPath(run.folder.path()));
        // The message must start with the prefix naming the file and carry at least four
        // characters of reason after it.
        QVERIFY2(shown.text.startsWith(prefix) && shown.text.size() > prefix.size() + 3,
                 qPrintable(shown.text));
        QCOMPARE(run.ended->count(), 1);
        QVERIFY(!run.window->isVisible());
    }

    void unusablePasswordSettingEndsTheProgram_data()
    {
        // Four ways the Acesso section can be unusable; each must give the same single error with
        // no password dialog.
        QTest::addColumn<QString>("acesso");
        // clang-format off
        QTest::newRow("no section")  << "";
        QTest::newRow("empty")       << "[Acesso]\r\nSenha=\r\n";
        QTest::newRow("plain text")  << "[Acesso]\r\nSenha=804279\r\n";
        QTest::newRow("bad hash")    << "[Acesso]\r\nSenha=pbkdf2-sha256$1000$@@@$!!!\r\n";
        // clang-format on
    }

    void unusablePasswordSettingEndsTheProgram()
    {
        QFETCH(QString, acesso);
        Run run;
        run.folder.addLibrary(ProgramFiles::preferredLibraryName());
        // The Servidor section is valid, so only the Acesso part decides.
        run.folder.writeIni(QStringLiteral("[Servidor]\r\nHostName=localhost\r\nUser=root\r\n") + acesso);
        run.show(QStringLiteral("804279"), CloseBy::Ok);
        QVERIFY(!run.dialogSeen);
        QCOMPARE(run.prompter.calls(),
                 QList<Call>({{Kind::ShowError, QStringLiteral("A senha de acesso não está configurada.")}}));
        QCOMPARE(run.ended->count(), 1);
        QVERIFY(!run.window->isVisible());
    }

    void failedConnectionEndsTheProgram_data()
    {
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QString>("library");
        // What is wrong with the settings file, said before the failure; empty when the
        // reason is the connection's, which is not shown.
        QTest::addColumn<QString>("reason");
        // Each row gives the Servidor lines, the library file to place (empty for none) and the
        // expected reason.
        const QString pw = testdb::rootPassword();
        const QString lib = ProgramFiles::preferredLibraryName();
        const QString nul =
            QStringLiteral("O valor de Password em \"{ini}\" contém um caractere nulo e não pode ser usado.");
        // clang-format off
        QTest::newRow("server unreachable") << "HostName=127.0.0.2\r\nUser=root\r\nPassword=" + pw << lib << "";
        QTest::newRow("wrong login")        << "HostName=localhost\r\nUser=root\r\nPassword=x"     << lib << "";
        QTest::newRow("no such database")   << "HostName=localhost\r\nUser=root\r\nDatabase=nada\r\nPassword=" + pw << lib << "";
        QTest::newRow("no client library")  << "HostName=localhost\r\nUser=root\r\nPassword=" + pw << "" << "";
        QTest::newRow("empty settings")     << ""                                                  << lib << "";
        // The right password with something after a NUL: the client library would read the
        // password up to the NUL and log in.
        QTest::newRow("NUL in the password") << "HostName=localhost\r\nUser=root\r\nPassword=" + pw + QChar(0) + "lixo"
                                                                                                   << lib << nul;
        QTest::newRow("host list, no names") << "HostName=,,,\r\nUser=root\r\nPassword=" + pw     << lib
                                             << "HostName em \"{ini}\" não nomeia nenhum servidor.";
        // clang-format on
    }

    void failedConnectionEndsTheProgram()
    {
        QFETCH(QString, servidor);
        QFETCH(QString, library);
        QFETCH(QString, reason);
        Run run;
        if (!library.isEmpty())
            run.folder.addLibrary(library);
        // The Acesso section comes from acessoSection, so the password check passes and the
        // outcome rests on the Servidor lines and the library.
        run.folder.writeIni(QStringLiteral("[Servidor]\r\n") + servidor + QStringLiteral("\r\n") +
                            ProgramFolder::acessoSection());
        run.show(QStringLiteral("804279"), CloseBy::Ok);
        // An unreachable host can take a while to fail, hence the fifteen-second wait.
        QTRY_COMPARE_WITH_TIMEOUT(run.ended->count(), 1, 15000);
        QList<Call> expected{{Kind::Inform, conexaoFalhou}};
        // When a settings reason is expected, its ShowError comes before the Inform box, with
        // {ini} replaced by the real settings path.
        if (!reason.isEmpty())
            expected.prepend(
                {Kind::ShowError, QString(reason).replace(QStringLiteral("{ini}"),
                                                          ProgramFiles::settingsPath(run.folder.path()))});
        QCOMPARE(run.prompter.calls(), expected);
        // Only the first status ("Conectando...") appears before the failure.
        QCOMPARE(run.statuses, QStringList({startStatuses[0]}));
        QVERIFY(!run.window->isVisible());
        // The period buttons stay disabled after a failed start.
        QVERIFY(!child<QPushButton>(run.window, "btnAdicionar")->isEnabled());
    }

    // Entries of HostName that were passed over are named beside the status text, whether a
    // later entry worked or none did (the box itself gives no reason).
    void skippedHostsInTheStatusBar_data()
    {
        QTest::addColumn<QString>("hostName");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QString>("notice");
        // clang-format off
        QTest::newRow("a later entry worked") << "127.0.0.1:1, localhost:0, localhost" << true
            << "Servidores ignorados em HostName: localhost:0 (porta inválida); 127.0.0.1:1 (não respondeu)";
        QTest::newRow("none answered")        << "127.0.0.1:1,127.0.0.1:2"             << false
            << "Servidores ignorados em HostName: 127.0.0.1:1 (não respondeu); 127.0.0.1:2 (não respondeu)";
        // When the first entry works, the later ones are not reported, and the label stays hidden.
        QTest::newRow("the first worked")     << "localhost,127.0.0.1:1"               << true << "";
        // clang-format on
    }

    void skippedHostsInTheStatusBar()
    {
        QFETCH(QString, hostName);
        QFETCH(bool, starts);
        QFETCH(QString, notice);
        Run run;
        run.folder.addLibrary(ProgramFiles::preferredLibraryName());
        run.folder.writeIni(
            QStringLiteral("[Servidor]\r\nHostName=%1\r\nDatabase=%2\r\nUser=root\r\nPassword=%3\r\n")
                .arg(hostName, m_db, testdb::rootPassword()) +
            ProgramFolder::acessoSection());
        run.show(QStringLiteral("804279"), CloseBy::Ok);
        if (starts) {
            QTRY_COMPARE_WITH_TIMEOUT(run.statuses, startStatuses, 5000);
            QVERIFY(run.prompter.calls().isEmpty());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(run.ended->count(), 1, 15000);
            QCOMPARE(run.prompter.calls(), QList<Call>({{Kind::Inform, conexaoFalhou}}));
        }
        auto* label = child<QLabel>(run.window, "stbIgnorados");
        QCOMPARE(label->text(), notice);
        // The label is hidden exactly when there is no notice.
        QCOMPARE(label->isHidden(), notice.isEmpty());
    }

    void clientLibraryChoice_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("chosen");
        const QString mariadb = ProgramFiles::preferredLibraryName();
        const QString mysql = ProgramFiles::fallbackLibraryName();
        // clang-format off
        QTest::newRow("both")          << QStringList{mariadb, mysql} << mariadb;
        QTest::newRow("only mysql")    << QStringList{mysql}          << mysql;
        QTest::newRow("only mariadb")  << QStringList{mariadb}        << mariadb;
        QTest::newRow("neither")       << QStringList{}               << mysql;
        // clang-format on
    }

    void clientLibraryChoice()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, chosen);
        ProgramFolder folder;
        for (const QString& name : present)
            folder.addLibrary(name);
        // The chosen path is the folder, a slash and the file name.
        QCOMPARE(ProgramFiles::clientLibrary(folder.path()), folder.path() + QLatin1Char('/') + chosen);
    }

    void startsWithTheOtherLibraryAlone()
    {
        Run run;
        // With only the fallback library in the folder, the program still connects, and the
        // connection uses that file.
        run.folder.addLibrary(ProgramFiles::fallbackLibraryName());
        run.folder.writeIni(ProgramFolder::iniFor(m_db, testdb::rootPassword()));
        run.show(QStringLiteral("804279"), CloseBy::Ok);
        QTRY_COMPARE_WITH_TIMEOUT(run.statuses, startStatuses, 5000);
        QCOMPARE(run.window->connection().libraryLocation(),
                 run.folder.path() + QLatin1Char('/') + ProgramFiles::fallbackLibraryName());
    }

    void controlsAndResizeAnchors()
    {
        Run run;
        run.create();
        TfrmTramelia& w = *run.window;
        QCOMPARE(w.windowTitle(), QStringLiteral("Tramelia - 3.1"));
        // 21 entries, the 21st being VITORIA, with "> Todas <" shown at first.
        QCOMPARE(child<DropDownList>(w, "edtAPS")->count(), 21);
        QCOMPARE(child<DropDownList>(w, "edtAPS")->currentText(), QStringLiteral("> Todas <"));
        QCOMPARE(child<DropDownList>(w, "edtAPS")->itemText(20), QStringLiteral("VITORIA"));
        QVERIFY(child<DateEdit>(w, "edtDataInicial")->text().isEmpty());
        QVERIFY(child<DropDownList>(w, "edtSituacao")->isHidden());
        QStringList titles;
        for (int i = 0; i < child<QueryTableModel>(w, "grdModel")->columnCount(); ++i)
            titles << child<QueryTableModel>(w, "grdModel")->headerData(i, Qt::Horizontal).toString();
        QCOMPARE(titles, QStringList({"A.P.S.", "Início", "Término", "Situação", "Assinantes", "Prazo",
                                      "Instalações", "Desconexões", "Atualização"}));
        // No rows before a selection.
        QCOMPARE(child<QueryTableModel>(w, "grdModel")->rowCount(), 0);

        // Shown without the start-up steps, as a plain widget, to measure the layout.
        w.QMainWindow::setVisible(true);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Maps each control's origin into window coordinates.
        const auto pos = [&w](QWidget* c) { return c->mapTo(&w, QPoint(0, 0)); };
        // Three anchor groups: controls that keep their place, buttons that follow the right edge,
        // and buttons that follow the bottom-right corner.
        const QList<QWidget*> stay = {child<QLabel>(w, "Label1"),
                                      child<QLabel>(w, "Label2"),
                                      child<QLabel>(w, "Label4"),
                                      child<DropDownList>(w, "edtAPS"),
                                      static_cast<QWidget*>(child<DateEdit>(w, "edtDataInicial")),
                                      static_cast<QWidget*>(child<DateEdit>(w, "edtDataFinal"))};
        const QList<QWidget*> right = {child<QPushButton>(w, "btnSelecionar"),
                                       child<QPushButton>(w, "btnAdicionar"),
                                       child<QPushButton>(w, "btnAtualizar")};
        const QList<QWidget*> corner = {child<QPushButton>(w, "btnRelatorio"),
                                        child<QPushButton>(w, "Button1"), child<QPushButton>(w, "btnApagar")};
        QList<QPoint> before;
        // Positions are stored in the order stay, right, corner, and the running index i below
        // reads them back in the same order.
        for (QWidget* c : stay + right + corner)
            before << pos(c);
        const QSize grid = child<DataGrid>(w, "grdSolicitacoes")->size();
        w.resize(w.width() + 200, w.height() + 100);
        // QTRY waits for the layout to settle; the grid must grow by exactly the 200×100 added.
        QTRY_COMPARE(child<DataGrid>(w, "grdSolicitacoes")->size(), grid + QSize(200, 100));
        int i = 0;
        for (QWidget* c : stay)
            QCOMPARE(pos(c), before[i++]);
        for (QWidget* c : right)
            QCOMPARE(pos(c), before[i++] + QPoint(200, 0));
        for (QWidget* c : corner)
            QCOMPARE(pos(c), before[i++] + QPoint(200, 100));
    }

    void areaListOpensOnTypingWithEightRows()
    {
        Run run;
        run.create();
        TfrmTramelia& w = *run.window;
        w.QMainWindow::setVisible(true);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        child<DropDownList>(w, "edtAPS")->setFocus();
        QTest::keyClicks(child<DropDownList>(w, "edtAPS"), QStringLiteral("COLO"));
        QTRY_VERIFY(child<DropDownList>(w, "edtAPS")->view()->isVisible());
        QCOMPARE(child<DropDownList>(w, "edtAPS")->currentText(), QStringLiteral("COLOMBO"));
        QAbstractItemView* list = child<DropDownList>(w, "edtAPS")->view();
        // Visible rows are the viewport height divided by the first row's height; for example, 160
        // px over 20 px rows gives 8. Seven or eight pass, allowing for a partial row.
        const int rowsShown = list->viewport()->height() / list->sizeHintForRow(0);
        QVERIFY2(rowsShown <= 8, qPrintable(QString::number(rowsShown)));
        QVERIFY(rowsShown >= 7);
        child<DropDownList>(w, "edtAPS")->hidePopup();
    }

    void gridShowsSituationNamesAndSelectsByDates()
    {
        auto admin = testdb::connectRoot(m_db);
        // Four January rows with situations C, X, NULL and E.
        DB_TRY(testdb::resetPgmq(
            *admin,
            QStringLiteral("(tx_aps, dt_inicio, dt_termino, tp_situacao) VALUES "
                           "('A','2024-01-01','2024-01-31','C'),('B','2024-01-01','2024-01-31','X'),"
                           "('C','2024-01-01','2024-01-31',NULL),('D','2024-01-01','2024-01-31','E')")));
        Run run;
        run.folder.addLibrary(ProgramFiles::preferredLibraryName());
        run.folder.writeIni(ProgramFolder::iniFor(m_db, testdb::rootPassword()));
        run.show(QStringLiteral("804279"), CloseBy::Ok);
        QTRY_COMPARE_WITH_TIMEOUT(run.statuses, startStatuses, 5000);
        TfrmTramelia& w = *run.window;

        // A missing date: the message, and the focus on the empty picker.
        QTest::mouseClick(child<QPushButton>(w, "btnSelecionar"), Qt::LeftButton);
        QCOMPARE(run.prompter.calls(),
                 QList<Call>({{Kind::Inform, QStringLiteral("Informe a Data de Início")}}));
        QVERIFY(child<DateEdit>(w, "edtDataInicial")->hasFocus() ||
                child<DateEdit>(w, "edtDataInicial")->isAncestorOf(QApplication::focusWidget()));

        child<DateEdit>(w, "edtDataInicial")->setDate(QDate(2024, 1, 1));
        child<DateEdit>(w, "edtDataFinal")->setDate(QDate(2024, 1, 31));
        run.prompter.clear();
        QTest::mouseClick(child<QPushButton>(w, "btnSelecionar"), Qt::LeftButton);
        QCOMPARE(run.prompter.calls(), QList<Call>());
        QCOMPARE(child<QueryTableModel>(w, "grdModel")->rowCount(), 4);
        QStringList situations;
        for (int r = 0; r < 4; ++r)
            situations << child<QueryTableModel>(w, "grdModel")->index(r, 3).data().toString();
        // 'C' shows as Coletando and 'E' as Encerrado; 'X' and NULL show as empty text.
        QCOMPARE(situations, QStringList({"Coletando", "", "", "Encerrado"}));
        QCOMPARE(child<QueryTableModel>(w, "grdModel")->index(0, 1).data().toString(),
                 QDate(2024, 1, 1).toString(QStringLiteral("dd/MM/yyyy")));
        // The situation column is not editable in the grid.
        QVERIFY(!(
            child<QueryTableModel>(w, "grdModel")->flags(child<QueryTableModel>(w, "grdModel")->index(0, 3)) &
            Qt::ItemIsEditable));

        // Moving the highlight moves the current row, and the other way round.
        child<DataGrid>(w, "grdSolicitacoes")->selectRow(2);
        QCOMPARE(w.query().currentRow(), 2);
        DB_TRY(w.query().first());
        QCOMPARE(child<DataGrid>(w, "grdSolicitacoes")->currentIndex().row(), 0);

        // Typing in the grid edits nothing.
        QTest::keyClicks(child<DataGrid>(w, "grdSolicitacoes"), QStringLiteral("E"));
        QCOMPARE(w.query().state(), db::Query::State::Browse);

        // A row left pending is stored when the window closes.
        DB_TRY(w.query().edit());
        DB_TRY(w.query().setFieldValue(QStringLiteral("nr_01"), 5));
        QVERIFY(w.close());
        QCOMPARE(testdb::scalar(*admin, QStringLiteral("select nr_01 from pgmq where tx_aps='A'")).toInt(),
                 5);
    }

    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("informed"); // what the command pressed says, if one was
        QTest::addColumn<QString>("error");
        // Modifiers sent with the key: none, the keypad flag that keypad Enter carries, or Ctrl.
        const Qt::KeyboardModifiers none, keypad(Qt::KeypadModifier), ctrl(Qt::ControlModifier);
        const QString informe = QStringLiteral("Informe a Data de Início");
        // The report run with nothing selected stops with this error at its first field.
        const QString semCampo = QStringLiteral("tblPgmq: Campo 'nr_assinantes' não encontrado.");
        const QString date = QStringLiteral("05/03/2024");
        // clang-format off
        QTest::newRow("Return on Selecionar Coleta")       << "btnSelecionar"  << ""   << int(Qt::Key_Return) << none   << informe << "";
        QTest::newRow("keypad Enter on Selecionar Coleta") << "btnSelecionar"  << ""   << int(Qt::Key_Enter)  << keypad << informe << "";
        QTest::newRow("Return on Emitir Relatório PGMQ")   << "btnRelatorio"   << ""   << int(Qt::Key_Return) << none   << ""      << semCampo;
        // With Ctrl held, Return presses nothing and no box appears.
        QTest::newRow("Ctrl+Return on Selecionar Coleta")  << "btnSelecionar"  << ""   << int(Qt::Key_Return) << ctrl   << ""      << "";
        // In a date picker Enter takes the typed date and presses nothing.
        QTest::newRow("Return in Data de Início")          << "edtDataInicial" << date << int(Qt::Key_Return) << none   << ""      << "";
        QTest::newRow("keypad Enter in Data de Início")    << "edtDataInicial" << date << int(Qt::Key_Enter)  << keypad << ""      << "";
        // clang-format on
    }

    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, focus);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, informed);
        QFETCH(QString, error);
        Run run;
        run.create();
        TfrmTramelia& w = *run.window;
        w.QMainWindow::setVisible(true);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* target = w.findChild<QWidget*>(focus);
        QVERIFY(target);
        // For a date picker, focus and typing go to its line edit, where the date text is entered.
        if (auto* picker = qobject_cast<DateEdit*>(target))
            target = picker->lineEdit();
        target->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(target->hasFocus());
        QTest::keyClicks(target, typed);
        // The key goes where the keyboard sends it: to the focused control.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        QList<Call> expected;
        if (!informed.isEmpty())
            expected << Call{Kind::Inform, informed};
        if (!error.isEmpty())
            expected << Call{Kind::ShowError, error};
        QCOMPARE(run.prompter.calls(), expected);
        // Rows that type a date expect 05/03/2024 to be read day first as 5 March 2024, with the
        // focus left in the editor.
        if (!typed.isEmpty()) {
            QCOMPARE(child<DateEdit>(w, "edtDataInicial")->date(), QDate(2024, 3, 5));
            QCOMPARE(QApplication::focusWidget(), target);
        }
    }

    // Both the report button and a grid double-click must reach the same command and show the same
    // error.
    void reportAndDoubleClickRunTheSameGuardedCommand()
    {
        Run run;
        run.create();
        // Nothing selected: the report command stops at its first field.
        const QList<Call> expected = {
            {Kind::ShowError, QStringLiteral("tblPgmq: Campo 'nr_assinantes' não encontrado.")}};
        QTest::mouseClick(child<QPushButton>(run.window, "btnRelatorio"), Qt::LeftButton);
        QCOMPARE(run.prompter.calls(), expected);
        run.prompter.clear();
        // The grid's double-click signal is emitted directly; no mouse event is simulated.
        emit child<DataGrid>(run.window, "grdSolicitacoes")->gridDoubleClicked();
        QCOMPARE(run.prompter.calls(), expected);
        // No period line was built.
        QVERIFY(run.window->periodLine().isEmpty());
    }
};

// The .moc include is required because TestMainWindow is a Q_OBJECT class declared in this .cpp.
QTEST_MAIN(TestMainWindow)
#include "TestMainWindow.moc"
