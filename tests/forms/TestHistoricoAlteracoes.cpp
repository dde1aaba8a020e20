/*
 * Tests the change-history window (TfrmHistorico) by opening it from the fixture's main window
 * over a live database server. Each test first stores changes, either through the main window's
 * query or by direct SQL on the server connection. It then opens the history from the grid's
 * context menu or from the edit dialog and compares the table's visible text. The helpers in the
 * anonymous namespace read the history grid's headers and lines. The private members locate grid
 * rows, post edits, right-click the grid and find the shown window. Every dialog goes through the
 * scripted prompter, so tests assert which questions and error boxes appeared and in what order.
 */
#include "data/ChangeHistory.h"
#include "data/Messages.h"
#include "data/PgmqRow.h"
#include "forms/Messages.h"
#include "forms/ufrmEditar.h"
#include "forms/ufrmHistorico.h"
#include "forms/ufrmTramelia.h"
#include "tests/forms/MainWindowFixture.h"
#include "tests/support/Children.h"
#include "tests/support/TestDb.h"
#include "widgets/DataGrid.h"
#include "widgets/DateEdit.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using testui::child;

using Call = ScriptedPrompter::Call;
using Kind = ScriptedPrompter::Kind;

namespace {

// The lines of the history window as the user reads them: field, change, note (and the
// area first in the period's view).
QStringList line(const TfrmHistorico& window, int row)
{
    // Columns are skipped by header title rather than by index, so one helper serves both the row
    // view (field first) and the period view (area first); the timestamp and author vary between
    // runs and are checked on their own.
    const QAbstractItemModel* model = child<QTableView>(window, "grdAlteracoes")->model();
    QStringList texts;
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        // The titles must match exactly; a renamed timestamp or author header would let that
        // column's text into the compared list.
        if (title != QStringLiteral("Data e hora") && title != QStringLiteral("Quem"))
            texts << model->index(row, c).data().toString();
    }
    return texts;
}

// Returns every title, including the two that line() leaves out, so tests can check the full
// column order.
QStringList headers(const TfrmHistorico& window)
{
    const QAbstractItemModel* model = child<QTableView>(window, "grdAlteracoes")->model();
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    return titles;
}

// Selecting a line is what drives the Restore button's enabled state and tooltip in the tests
// below.
void selectLine(TfrmHistorico& window, int row)
{
    child<QTableView>(window, "grdAlteracoes")->selectRow(row);
}

} // namespace

// The change history's window, opened from the real main window over the real server:
// changes made through the program's data set and by a colleague's statements, read back
// through the history the server keeps.
class TestHistoricoAlteracoes : public MainWindowFixture
{
    Q_OBJECT

public:
    TestHistoricoAlteracoes() : MainWindowFixture(QStringLiteral("tst_historico")) {}

private slots:
    // Qt Test runs initTestCase once before all slots, init and cleanup around each one, and
    // cleanupTestCase once at the end.
    void initTestCase() { prepareDatabase(); }
    void init() { resetRowsAndOpenMain(); }
    void cleanup() { closeMain(); }
    // The bare database is created only by entriesDisabledWithoutHistory; IF EXISTS keeps this
    // drop harmless when that test did not run or stopped before creating it.
    void cleanupTestCase() { DB_TRY(m_server->execute(QStringLiteral("DROP DATABASE IF EXISTS ") + m_bare)); }

    // Three changes reach COLOMBO in order: a posted edit, a status change and a correction. They
    // must come back reversed at the top, with the row's creation as the last line.
    void rowHistoryNewestFirst()
    {
        const int colombo = gridRow(QStringLiteral("COLOMBO"));
        const qint64 id = rowId(colombo);
        // Read before any change, so the expected "before → after" texts need no hard-coded seed
        // values.
        const QString assinantes = serverValue(QStringLiteral("COLOMBO"), pgmq::NrAssinantes).toString();
        const QString iisNoPrazo = serverValue(QStringLiteral("COLOMBO"), pgmq::Nr02A).toString();
        store(colombo, pgmq::NrAssinantes, 31);
        // A colleague closes the period, and then corrects a figure of it.
        DB_TRY(m_server->execute(QStringLiteral("UPDATE pgmq SET tp_situacao = 'E' WHERE id = %1").arg(id)));
        DB_TRY(m_server->execute(QStringLiteral("UPDATE pgmq SET nr_02_a = 7 WHERE id = %1").arg(id)));

        // CURITIBA is right-clicked first to prove that the right-click moves the current row
        // before the menu opens.
        QAction* entry = gridMenuEntry(gridRow(QStringLiteral("CURITIBA")), "actHistoricoRegistro");
        QVERIFY(entry->isEnabled());
        // The right-click moved the highlight: the window is the clicked row's.
        QCOMPARE(m_main->query().asText(pgmq::TxAps), QStringLiteral("CURITIBA"));
        // The current row is moved back by the query alone, so the keyboard event below has to
        // find COLOMBO through the highlight, not through the point.
        m_main->query().moveTo(colombo);
        // The menu key acts on the highlighted row wherever the grid reports it.
        auto* grid = child<DataGrid>(m_main, "grdSolicitacoes");
        // The keyboard event is aimed at row 0; COLOMBO must not be row 0, or acting on the point
        // and acting on the highlight could not be told apart.
        QVERIFY(colombo != 0);
        const QPoint firstRow =
            grid->viewport()->mapTo(grid, grid->visualRect(grid->model()->index(0, 0)).center());
        // A Keyboard-reason event, sent to the grid itself with grid coordinates, unlike the mouse
        // event in gridMenuEntry, which goes to the viewport.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, firstRow, grid->mapToGlobal(firstRow));
        QApplication::sendEvent(grid, &key);
        QVERIFY(child<QMenu>(m_main, "mnuGrade")->isVisible());
        // The menu opened from the keyboard has the row-history entry as its active action.
        QCOMPARE(child<QMenu>(m_main, "mnuGrade")->activeAction(), entry);
        child<QMenu>(m_main, "mnuGrade")->hide();
        // The event's position on row 0 did not move the highlight away from COLOMBO.
        QCOMPARE(m_main->query().currentRow(), colombo);
        entry->trigger();
        TfrmHistorico* window = shownHistory();
        QVERIFY(window);
        QVERIFY(window->windowTitle().contains(QStringLiteral("COLOMBO 01/01/2024 a 31/01/2024")));
        // The window is not modal, so the main window stays usable while it is open.
        QVERIFY(!window->isModal());
        QCOMPARE(headers(*window),
                 (QStringList{"Data e hora", "Quem", "Campo", "Antes → Depois", "Observação"}));
        QCOMPARE(line(*window, 0), (QStringList{"IIS no Prazo", iisNoPrazo + " → 7", "após encerramento"}));
        QCOMPARE(line(*window, 1), (QStringList{"Situação", "Coletando → Encerrado", ""}));
        QCOMPARE(line(*window, 2), (QStringList{"Assinantes", assinantes + " → 31", ""}));
        // The oldest is the row's creation.
        const int last = static_cast<int>(window->records().size()) - 1;
        QCOMPARE(line(*window, last), (QStringList{"Criado", "", ""}));
        // The row view holds only records of the opened row's id.
        for (const ChangeRecord& r : window->records())
            QCOMPARE(r.rowId, id);

        const QAbstractItemModel* model = child<QTableView>(window, "grdAlteracoes")->model();
        // Column 0 is "Data e hora"; it must parse in the dd/MM/yyyy HH:mm:ss form and lie within
        // two minutes of now, in either direction.
        const QString when = model->index(0, 0).data().toString();
        const QDateTime stamp = QDateTime::fromString(when, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        QVERIFY2(stamp.isValid(), qPrintable(when));
        QVERIFY(qAbs(stamp.secsTo(QDateTime::currentDateTime())) < 120);
        // Column 1 ("Quem") must name someone.
        QVERIFY(!model->index(0, 1).data().toString().isEmpty());
        // No step asked a question or showed an error.
        QVERIFY(m_prompter.calls().isEmpty());
    }

    // The period view lists changes to any area whose period is January 2024, including those of a
    // row that no longer exists.
    void periodViewListsThePeriod()
    {
        const int colombo = gridRow(QStringLiteral("COLOMBO"));
        store(colombo, pgmq::NrAssinantes, 31);
        DB_TRY(m_server->execute(QStringLiteral(
            "UPDATE pgmq SET nr_03_a = 5 WHERE tx_aps = 'CURITIBA' AND dt_inicio = '2024-01-01'")));
        // Another period's change stays out.
        DB_TRY(m_server->execute(QStringLiteral(
            "UPDATE pgmq SET nr_01 = 6 WHERE tx_aps = 'COLOMBO' AND dt_inicio = '2024-02-01'")));
        // Inserting and then deleting ARAPONGAS leaves two records, creation and deletion, which
        // come out newest first.
        DB_TRY(
            m_server->execute(QStringLiteral("INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, tp_situacao) "
                                             "VALUES ('ARAPONGAS', '2024-01-01', '2024-01-31', 'C')")));
        DB_TRY(m_server->execute(QStringLiteral("DELETE FROM pgmq WHERE tx_aps = 'ARAPONGAS'")));

        QAction* entry = gridMenuEntry(colombo, "actHistoricoPeriodo");
        QVERIFY(entry->isEnabled());
        entry->trigger();
        TfrmHistorico* window = shownHistory();
        QVERIFY(window);
        QVERIFY(window->windowTitle().endsWith(QStringLiteral("- 01/01/2024 a 31/01/2024")));
        QCOMPARE(headers(*window),
                 (QStringList{"Data e hora", "Quem", "A.P.S.", "Campo", "Antes → Depois", "Observação"}));
        // In the period view the area comes first, and the deletion is the newest record.
        QCOMPARE(line(*window, 0), (QStringList{"ARAPONGAS", "Excluído", "", ""}));
        QCOMPARE(line(*window, 1), (QStringList{"ARAPONGAS", "Criado", "", ""}));
        // Only area and field are compared, since the before-value comes from seed data.
        // CURITIBA's change is newer than COLOMBO's stored edit, so it sits above it.
        QCOMPARE(line(*window, 2).mid(0, 2), (QStringList{"CURITIBA", "ICCo Prazo de 24h"}));
        QCOMPARE(line(*window, 3).mid(0, 2), (QStringList{"COLOMBO", "Assinantes"}));
        // Every record has the January bounds, which is how the February COLOMBO change is shown
        // to be excluded.
        for (const ChangeRecord& r : window->records()) {
            QCOMPARE(r.inicio, QDate(2024, 1, 1));
            QCOMPARE(r.termino, QDate(2024, 1, 31));
        }
        // Nothing can be restored of a row that was deleted.
        selectLine(*window, 0);
        QVERIFY(!child<QPushButton>(window, "btnRestaurar")->isEnabled());
        QVERIFY(m_prompter.calls().isEmpty());
    }

    void restoreWritesTheOldValue()
    {
        const int colombo = gridRow(QStringLiteral("COLOMBO"));
        // The value before the edit, which the restore must write back.
        const qlonglong old = serverValue(QStringLiteral("COLOMBO"), pgmq::NrAssinantes).toLongLong();
        store(colombo, pgmq::NrAssinantes, 31);
        TfrmHistorico* window = openRowHistory(colombo);
        QVERIFY(window);
        auto* restaurar = child<QPushButton>(window, "btnRestaurar");
        // Until a line is selected, the button is disabled and its tooltip asks for a choice.
        QVERIFY(!restaurar->isEnabled()); // nothing highlighted yet
        QCOMPARE(restaurar->toolTip(), forms::messages::restaurarEscolha());
        selectLine(*window, 0);
        QVERIFY(restaurar->isEnabled());

        // The exact confirmation expected on each click: the field, the area and the old value,
        // with No as the default answer.
        const Call question{Kind::Ask, QStringLiteral("Restaurar Assinantes de COLOMBO para %1?").arg(old),
                            Prompter::Default::Nao};
        // Declining the question changes nothing: the server keeps 31 and the query stays in
        // Browse.
        m_prompter.setNextAnswers({false});
        QTest::mouseClick(restaurar, Qt::LeftButton);
        QCOMPARE(m_prompter.calls(), (QList<Call>{question}));
        QCOMPARE(serverValue(QStringLiteral("COLOMBO"), pgmq::NrAssinantes).toLongLong(), 31LL);
        QCOMPARE(m_main->query().state(), db::Query::State::Browse);

        m_prompter.clear();
        // On acceptance, the server, the grid's text and the query's state all show the old value
        // with nothing left pending.
        m_prompter.setNextAnswers({true});
        QTest::mouseClick(restaurar, Qt::LeftButton);
        QCOMPARE(m_prompter.calls(), (QList<Call>{question}));
        QCOMPARE(serverValue(QStringLiteral("COLOMBO"), pgmq::NrAssinantes).toLongLong(), old);
        QCOMPARE(gridText(colombo, QStringLiteral("Assinantes")), QString::number(old));
        QCOMPARE(m_main->query().state(), db::Query::State::Browse);
        // Read again: the restore is itself a change.
        QCOMPARE(line(*window, 0), (QStringList{"Assinantes", QStringLiteral("31 → %1").arg(old), ""}));
        QCOMPARE(line(*window, 1), (QStringList{"Assinantes", QStringLiteral("%1 → 31").arg(old), ""}));

        // Not for the row's creation, nor while a change typed in the row waits.
        selectLine(*window, static_cast<int>(window->records().size()) - 1);
        QVERIFY(!restaurar->isEnabled());
        QCOMPARE(restaurar->toolTip(), forms::messages::restaurarSoAlteracao());
        selectLine(*window, 1);
        QVERIFY(restaurar->isEnabled());
        // Starting an edit disables the button with no reselection, and cancel enables it again,
        // so the button follows the query's state as it changes.
        m_main->query().edit();
        m_main->query().setFieldValue(pgmq::Nr01, 1);
        QVERIFY(!restaurar->isEnabled());
        QCOMPARE(restaurar->toolTip(), forms::messages::restaurarPendente());
        m_main->query().cancel();
        QVERIFY(restaurar->isEnabled());
    }

    // A colleague stored another value after the program read the row: the restore would
    // overwrite it unseen, so it is refused as the edit dialog's OK is.
    void conflictingRestoreIsRefused()
    {
        const int colombo = gridRow(QStringLiteral("COLOMBO"));
        store(colombo, pgmq::NrAssinantes, 31);
        TfrmHistorico* window = openRowHistory(colombo);
        QVERIFY(window);
        selectLine(*window, 0);
        DB_TRY(m_server->execute(
            QStringLiteral("UPDATE pgmq SET nr_assinantes = 45 WHERE id = %1").arg(rowId(colombo))));

        m_prompter.setNextAnswers({true});
        QTest::mouseClick(child<QPushButton>(window, "btnRestaurar"), Qt::LeftButton);
        // Two calls: the confirmation, accepted, and then the error that refuses the write.
        QCOMPARE(m_prompter.calls().size(), 2);
        QCOMPARE(m_prompter.calls()[0].kind, Kind::Ask);
        QCOMPARE(m_prompter.calls()[1].kind, Kind::ShowError);
        QVERIFY2(
            m_prompter.calls()[1].text.contains(QStringLiteral("O registro foi alterado por outro usuário")),
            qPrintable(m_prompter.calls()[1].text));
        // The colleague's 45 survives.
        QCOMPARE(serverValue(QStringLiteral("COLOMBO"), pgmq::NrAssinantes).toLongLong(), 45LL);
        // Nothing the user typed is left pending.
        QCOMPARE(m_main->query().state(), db::Query::State::Browse);
        QVERIFY(!m_main->query().isModified());
        // The window shows the colleague's change that refused it.
        QCOMPARE(line(*window, 0), (QStringList{"Assinantes", "31 → 45", ""}));
        QVERIFY(window->isVisible());
    }

    // From the edit dialog, beside it: the highlighted row's history, saved as CSV.
    void exportFromEditDialog()
    {
        const int colombo = gridRow(QStringLiteral("COLOMBO"));
        store(colombo, pgmq::NrAssinantes, 31);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("alteracoes.csv"));
        QString suggested;
        // openEditor runs the lambda while the dialog is open and reports whether it was left
        // open. It is expected to be closed by the Button2 click at the end.
        const bool leftOpen = openEditor(*m_main, [&](TfrmEditar& d) {
            auto* button = child<QPushButton>(d, "btnHistorico");
            QVERIFY(button->isEnabled());
            QCOMPARE(button->text(), QStringLiteral("Histórico de alterações..."));
            // The button lies within the dialog's own rectangle, so it is reachable without
            // resizing.
            QVERIFY(d.rect().contains(button->geometry()));
            QTest::mouseClick(button, Qt::LeftButton);
            // The history window is a child of the edit dialog, not of the main window.
            auto* window = d.findChild<TfrmHistorico*>();
            QVERIFY(window);
            QVERIFY(window->isVisible());
            QCOMPARE(line(*window, 0).mid(0, 1), QStringList{"Assinantes"});
            // The save question is replaced so no file dialog opens; the proposed name is kept and
            // checked after the dialog closes.
            window->askSavePath = [&](const QString&, const QString& proposed, const QString&) {
                suggested = proposed;
                return path;
            };
            QTest::mouseClick(child<QPushButton>(window, "btnExportarCsv"), Qt::LeftButton);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // The file is a UTF-8 byte order mark followed by exactly csvText of the shown records
            // in the system locale.
            QCOMPARE(bytes, QByteArray("\xEF\xBB\xBF") +
                                ChangeHistory::csvText(window->records(), QLocale::system()).toUtf8());
            // A header line and a line per record.
            QCOMPARE(bytes.count("\r\n"), window->records().size() + 1);

            // A file that cannot be written is said in a box; the window stays.
            window->askSavePath = [&](const QString&, const QString&, const QString&) {
                // The "falta" subfolder is never created, so the file cannot be opened for
                // writing.
                return dir.filePath(QStringLiteral("falta/alteracoes.csv"));
            };
            QTest::mouseClick(child<QPushButton>(window, "btnExportarCsv"), Qt::LeftButton);
            // The prompter was not cleared, so a count of 1 also shows that the first, successful
            // export produced no box.
            QCOMPARE(m_prompter.calls().size(), 1);
            QCOMPARE(m_prompter.calls()[0].kind, Kind::ShowError);
            QVERIFY(window->isVisible());
            // Clicking Button2 ends the dialog, so openEditor returns with it closed.
            QTest::mouseClick(child<QPushButton>(d, "Button2"), Qt::LeftButton);
        });
        QVERIFY(!leftOpen);
        // The suggested name sits in the Documents folder and carries the area and the period's
        // year and month.
        QCOMPARE(suggested, QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                .filePath(QStringLiteral("Alterações PGMQ COLOMBO 2024-01.csv")));
    }

    // The server stops answering the window's read: the error box, and the list as it was.
    void failedReadLeavesTheWindow()
    {
        const int colombo = gridRow(QStringLiteral("COLOMBO"));
        store(colombo, pgmq::NrAssinantes, 31);
        TfrmHistorico* window = openRowHistory(colombo);
        QVERIFY(window);
        const QVector<ChangeRecord> shown = window->records();
        QVariant connectionId;
        // The id of the main window's own session is killed from the separate server connection,
        // so the window's next read on that session fails.
        DB_TRY(connectionId = testdb::scalar(m_main->connection(), QStringLiteral("SELECT CONNECTION_ID()")));
        DB_TRY(m_server->execute(QStringLiteral("KILL CONNECTION %1").arg(connectionId.toLongLong())));

        QTest::mouseClick(child<QPushButton>(window, "btnAtualizar"), Qt::LeftButton);
        QCOMPARE(m_prompter.calls().size(), 1);
        QCOMPARE(m_prompter.calls()[0].kind, Kind::ShowError);
        QVERIFY(window->isVisible());
        // The failed read keeps the records already shown.
        QCOMPARE(window->records().size(), shown.size());

        // Once the connection is back, the same button reads again.
        m_prompter.clear();
        // After reconnecting, the same button reads again with no box and gets the same list, with
        // the same newest record first.
        DB_TRY(m_main->connection().reconnect());
        QTest::mouseClick(child<QPushButton>(window, "btnAtualizar"), Qt::LeftButton);
        QVERIFY(m_prompter.calls().isEmpty());
        QCOMPARE(window->records().size(), shown.size());
        QCOMPARE(window->records().first().id, shown.first().id);
    }

    // A server whose schema lacks the history: the entries stay, disabled, saying why.
    void entriesDisabledWithoutHistory()
    {
        // A fresh database is built from the first schema step only, plus one COLOMBO row, and is
        // then opened by a main window made by hand.
        const QString bare = m_bare;
        DB_TRY(m_server->execute(QStringLiteral("DROP DATABASE IF EXISTS ") + bare));
        DB_TRY(m_server->execute(QStringLiteral("CREATE DATABASE ") + bare));
        QFile step(qEnvironmentVariable("TRAMELIA_SOURCE_DIR") + QStringLiteral("/sql/001-pgmq.sql"));
        QVERIFY(step.open(QIODevice::ReadOnly));
        std::unique_ptr<db::Connection> root;
        DB_TRY(root = testdb::connectRoot(bare));
        DB_TRY(root->execute(QString::fromUtf8(step.readAll())));
        DB_TRY(root->execute(QStringLiteral("INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, tp_situacao) "
                                            "VALUES ('COLOMBO', '2024-01-01', '2024-01-31', 'C')")));
        // The fixture's window is closed first, and m_main is replaced afterwards, so the helpers
        // and cleanup act on the new window.
        closeMain();
        auto main = std::make_unique<TfrmTramelia>(QDir::tempPath(), &m_prompter);
        db::Connection& c = main->connection();
        c.setLibraryLocation(testdb::systemClientLibrary());
        c.setHostName(QStringLiteral("localhost"));
        c.setUser(QStringLiteral("root"));
        c.setPassword(testdb::rootPassword());
        c.setDatabase(bare);
        DB_TRY(c.connect());
        child<DateEdit>(main, "edtDataInicial")->setDate(QDate(2024, 1, 1));
        child<DateEdit>(main, "edtDataFinal")->setDate(QDate(2024, 1, 31));
        // Selecting January loads the single COLOMBO row, which is row 0 below.
        main->btnSelecionarClick();
        QCOMPARE(main->query().recordCount(), 1);
        m_main = std::move(main);

        // Both entries stay in the menu, disabled, with the same tooltip naming the missing
        // history.
        for (const char* name : {"actHistoricoRegistro", "actHistoricoPeriodo"}) {
            QAction* entry = gridMenuEntry(0, name);
            QVERIFY(!entry->isEnabled());
            QCOMPARE(entry->toolTip(), data::messages::historicoNaoInstalado());
        }
        openEditor(*m_main, [&](TfrmEditar& d) {
            auto* button = child<QPushButton>(d, "btnHistorico");
            QVERIFY(!button->isEnabled());
            QCOMPARE(button->toolTip(), data::messages::historicoNaoInstalado());
            QTest::mouseClick(child<QPushButton>(d, "Button2"), Qt::LeftButton);
        });
        QVERIFY(m_prompter.calls().isEmpty());
    }

private:
    // Also dropped by cleanupTestCase, so a leftover from this test does not outlive the run.
    const QString m_bare = QStringLiteral("tst_historico_sem");

    // Matches the text of the column titled "A.P.S."; it returns the first match, or -1 when no
    // row has the area.
    int gridRow(const QString& area) const
    {
        for (int r = 0; r < m_main->query().rowCount(); ++r) {
            if (gridText(r, QStringLiteral("A.P.S.")) == area)
                return r;
        }
        return -1;
    }

    qint64 rowId(int row) const
    {
        // The row's key, read from the query's Id column; rows in the server's history are matched
        // by it.
        return m_main->query().value(row, m_main->query().columnIndex(pgmq::Id)).toLongLong();
    }

    // Stores a change through the main window's data set, as the edit dialog's OK does.
    void store(int row, const QString& column, const QVariant& value)
    {
        // Each step runs under DB_TRY; post writes the change to the server, so its history
        // records the change.
        db::Query& q = m_main->query();
        DB_TRY(q.moveTo(row));
        DB_TRY(q.edit());
        DB_TRY(q.setFieldValue(column, value));
        DB_TRY(q.post());
    }

    // Right-clicks `row` of the grid and returns the context menu's entry `name`.
    QAction* gridMenuEntry(int row, const char* name)
    {
        auto* grid = child<DataGrid>(m_main, "grdSolicitacoes");
        // visualRect gives viewport coordinates, so the event goes to the viewport with a global
        // point mapped from the viewport.
        const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &event);
        auto* menu = child<QMenu>(m_main, "mnuGrade");
        // QVERIFY returns from the enclosing function on failure, and this function returns a
        // pointer, so the check runs inside a void lambda.
        [&] { QVERIFY(menu->isVisible()); }();
        menu->hide();
        // The action is found by object name on the main window, not taken from the menu.
        return child<QAction>(m_main, name);
    }

    // Returns the first visible history window among the main window's descendants (findChildren
    // searches recursively), or nullptr when none is shown.
    TfrmHistorico* shownHistory() const
    {
        for (TfrmHistorico* w : m_main->findChildren<TfrmHistorico*>()) {
            if (w->isVisible())
                return w;
        }
        return nullptr;
    }

    TfrmHistorico* openRowHistory(int row)
    {
        // Opens the row view for `row` through the context menu and returns the window it shows.
        gridMenuEntry(row, "actHistoricoRegistro")->trigger();
        return shownHistory();
    }
};

// QTEST_MAIN creates the application and runs the slots. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestHistoricoAlteracoes)
#include "TestHistoricoAlteracoes.moc"
