#include "db/Query.h"
#include "forms/ufrmEditar.h"
#include "forms/ufrmTramelia.h"
#include "report/PgmqPipeline.h"
#include "tests/forms/MainWindowFixture.h"
#include "tests/support/Children.h"
#include "tests/support/TestDb.h"
#include "widgets/DataGrid.h"
#include "widgets/DateEdit.h"
#include "widgets/DbIntegerEdit.h"
#include "widgets/QueryTableModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

using testui::child;

using Call = ScriptedPrompter::Call;
using Kind = ScriptedPrompter::Kind;
using State = db::Query::State;

namespace {

const Call conflict{
    Kind::ShowError,
    QStringLiteral("tblPgmq: O registro foi alterado por outro usuário. Atualize as informações e "
                   "tente novamente.")};
const QString sairSemGravar =
    QStringLiteral("As alterações do registro atual não foram gravadas. Deseja sair mesmo assim?");

// What a refresh says when it drops COLOMBO's refused change of `values`.
QString discarded(const QString& values)
{
    return QStringLiteral("As alterações de COLOMBO que não puderam ser gravadas foram descartadas: %1.")
        .arg(values);
}

enum class MoveBy
{
    Click,
    ArrowDown,
    ArrowUp,
    PageDown,
    Home,
    End,
    SelectionModel
};

} // namespace

// What the user sees and what the server holds after the server refuses to store a row:
// another copy changed it meanwhile, the connection could not be made again, or a date was
// mistyped. Driven through the real widgets with real input events.
class TestRefusedWrites : public MainWindowFixture
{
    Q_OBJECT

public:
    TestRefusedWrites() : MainWindowFixture(QStringLiteral("tst_refused")) {}

private:
    // Shows the main window as a plain widget (without the password and connection steps,
    // which the fixture did its own way), so that it takes focus and input.
    void showMain()
    {
        m_main->QMainWindow::setVisible(true);
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    }

    // COLOMBO (third row) typed into and left pending, while the server's COLOMBO is
    // changed behind the program's back: storing it is refused.
    void leaveStaleRowPending()
    {
        child<DataGrid>(m_main, "grdSolicitacoes")->selectRow(2);
        DB_TRY(m_main->query().edit());
        DB_TRY(m_main->query().setFieldValue(QStringLiteral("nr_assinantes"), 777));
        DB_TRY(m_server->execute(QStringLiteral(
            "UPDATE pgmq SET nr_assinantes = 555 WHERE tx_aps = 'COLOMBO' AND dt_inicio = '2024-01-01'")));
    }

    // One tick of the connection watch, to its end (its work runs off the interface thread).
    void tickWatch()
    {
        QSignalSpy finished(m_main.get(), &TfrmTramelia::watchFinished);
        m_main->tmrReconectaTimer();
        QVERIFY(finished.count() > 0 || finished.wait(20000));
    }

    [[nodiscard]] QString indicator(int row) const
    {
        return child<QueryTableModel>(m_main, "grdModel")->headerData(row, Qt::Vertical).toString();
    }
    [[nodiscard]] QList<int> highlightedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& i :
             child<DataGrid>(m_main, "grdSolicitacoes")->selectionModel()->selectedRows())
            rows << i.row();
        return rows;
    }

    // The area that "Emitir Relatório PGMQ" puts in the report's header.
    QString reportedArea()
    {
        QString area;
        QMetaObject::Connection seen = connect(m_main.get(), &TfrmTramelia::reportReady, this, [&] {
            area = m_main->pplConfiguracaoGetFieldValue(PgmqPipeline::apsField()).toString();
            QTimer::singleShot(0, [] {
                if (QWidget* preview = QApplication::activeModalWidget())
                    preview->close();
            });
        });
        QTest::mouseClick(child<QPushButton>(m_main, "btnRelatorio"), Qt::LeftButton);
        disconnect(seen);
        return area;
    }

private slots:
    void initTestCase() { prepareDatabase(); }
    void init() { resetRowsAndOpenMain(); }
    void cleanup() { closeMain(); }

    void refusedMoveKeepsHighlightOnPendingRow_data()
    {
        QTest::addColumn<MoveBy>("how");
        // clang-format off
        QTest::newRow("mouse click")     << MoveBy::Click;
        QTest::newRow("arrow down")      << MoveBy::ArrowDown;
        QTest::newRow("arrow up")        << MoveBy::ArrowUp;
        QTest::newRow("page down")       << MoveBy::PageDown;
        QTest::newRow("home")            << MoveBy::Home;
        QTest::newRow("end")             << MoveBy::End;
        QTest::newRow("selection model") << MoveBy::SelectionModel;
        // clang-format on
    }

    void refusedMoveKeepsHighlightOnPendingRow()
    {
        QFETCH(MoveBy, how);
        showMain();
        leaveStaleRowPending();
        auto* grid = child<DataGrid>(m_main, "grdSolicitacoes");
        grid->setFocus();
        switch (how) {
        case MoveBy::Click: {
            const QRect cell = grid->visualRect(child<QueryTableModel>(m_main, "grdModel")->index(1, 0));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            break;
        }
        case MoveBy::ArrowDown:
            QTest::keyClick(grid, Qt::Key_Down);
            break;
        case MoveBy::ArrowUp:
            QTest::keyClick(grid, Qt::Key_Up);
            break;
        case MoveBy::PageDown:
            QTest::keyClick(grid, Qt::Key_PageDown);
            break;
        case MoveBy::Home:
            QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
            break;
        case MoveBy::End:
            QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
            break;
        case MoveBy::SelectionModel:
            grid->selectionModel()->setCurrentIndex(child<QueryTableModel>(m_main, "grdModel")->index(0, 0),
                                                    QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
            break;
        }

        QCOMPARE(m_prompter.calls(), QList<Call>({conflict}));
        QCOMPARE(m_main->query().currentRow(), 2);
        QCOMPARE(m_main->query().state(), State::Edit);
        QCOMPARE(grid->currentIndex().row(), 2);
        QCOMPARE(highlightedRows(), QList<int>({2}));
        QCOMPARE(indicator(2), QStringLiteral("✎"));
        QCOMPARE(gridText(2, QStringLiteral("Assinantes")), QStringLiteral("777"));
        QCOMPARE(serverValue(QStringLiteral("COLOMBO"), QStringLiteral("nr_assinantes")).toInt(), 555);
        // The report describes the row the user sees highlighted.
        QCOMPARE(reportedArea(), QStringLiteral("COLOMBO"));
    }

    void acceptedMoveStoresAndFollows()
    {
        showMain();
        child<DataGrid>(m_main, "grdSolicitacoes")->selectRow(2);
        DB_TRY(m_main->query().edit());
        DB_TRY(m_main->query().setFieldValue(QStringLiteral("nr_assinantes"), 777));
        const QRect cell = child<DataGrid>(m_main, "grdSolicitacoes")
                               ->visualRect(child<QueryTableModel>(m_main, "grdModel")->index(0, 0));
        QTest::mouseClick(child<DataGrid>(m_main, "grdSolicitacoes")->viewport(), Qt::LeftButton, {},
                          cell.center());
        QVERIFY(m_prompter.calls().isEmpty());
        QCOMPARE(m_main->query().currentRow(), 0);
        QCOMPARE(highlightedRows(), QList<int>({0}));
        QCOMPARE(indicator(0), QStringLiteral("▶"));
        QCOMPARE(serverValue(QStringLiteral("COLOMBO"), QStringLiteral("nr_assinantes")).toInt(), 777);
        QCOMPARE(reportedArea(), QStringLiteral("APUCARANA"));
    }

    void conflictThenRefreshShowsServerAndTypingStores()
    {
        std::unique_ptr<TfrmTramelia> other;
        DB_TRY(other = makeMain());
        child<DataGrid>(m_main, "grdSolicitacoes")->selectRow(2);
        child<DataGrid>(other, "grdSolicitacoes")->selectRow(2);
        m_prompter.setNextAnswers({true});
        openEditor(*m_main, [&](TfrmEditar& mine) {
            typeOver(child<DbIntegerEdit>(mine, "wwDBEdit1"), QStringLiteral("777"));
            // Meanwhile the other copy stores its own count of subscribers for COLOMBO.
            openEditor(*other, [&](TfrmEditar& theirs) {
                typeOver(child<DbIntegerEdit>(theirs, "wwDBEdit1"), QStringLiteral("555"));
                QTest::mouseClick(child<QPushButton>(theirs, "Button1"), Qt::LeftButton);
            });
            QTest::mouseClick(child<QPushButton>(mine, "Button1"), Qt::LeftButton);
            QVERIFY(mine.isVisible());
            // Closing now asks first, and Enter would keep the dialog open.
            mine.close();
        });
        QCOMPARE(m_prompter.calls(),
                 QList<Call>({conflict, {Kind::Ask, sairSemGravar, Prompter::Default::Nao}}));
        QCOMPARE(indicator(2), QStringLiteral("✎"));

        // The refresh drops what was typed, and says so.
        m_prompter.clear();
        QTest::mouseClick(child<QPushButton>(m_main, "btnApagar"), Qt::LeftButton);
        QCOMPARE(m_prompter.calls(),
                 QList<Call>({{Kind::Inform, discarded(QStringLiteral("Assinantes 777"))}}));
        m_prompter.clear();
        QCOMPARE(m_main->query().state(), State::Browse);
        QCOMPARE(m_main->query().currentRow(), 2);
        QCOMPARE(gridText(2, QStringLiteral("Assinantes")), QStringLiteral("555"));
        QCOMPARE(indicator(2), QStringLiteral("▶"));

        openEditor(*m_main, [&](TfrmEditar& mine) {
            QCOMPARE(child<DbIntegerEdit>(mine, "wwDBEdit1")->text(), QStringLiteral("555"));
            typeOver(child<DbIntegerEdit>(mine, "wwDBEdit1"), QStringLiteral("888"));
            QTest::mouseClick(child<QPushButton>(mine, "Button1"), Qt::LeftButton);
        });
        QCOMPARE(m_prompter.calls(), QList<Call>());
        QCOMPARE(serverValue(QStringLiteral("COLOMBO"), QStringLiteral("nr_assinantes")).toInt(), 888);
    }

    void refreshKeepsStoringWhatWasNotRefused()
    {
        // A change the server never refused is stored by a refresh, as by a move.
        child<DataGrid>(m_main, "grdSolicitacoes")->selectRow(1);
        DB_TRY(m_main->query().edit());
        DB_TRY(m_main->query().setFieldValue(QStringLiteral("nr_01"), 42));
        QTest::mouseClick(child<QPushButton>(m_main, "btnApagar"), Qt::LeftButton);
        QCOMPARE(m_prompter.calls(), QList<Call>());
        QCOMPARE(serverValue(QStringLiteral("COLATINA"), QStringLiteral("nr_01")).toInt(), 42);
    }

    void conflictWhileClosingThenRefreshAndCloseAgain()
    {
        DB_TRY(m_server->execute(QStringLiteral(
            "UPDATE pgmq SET tp_situacao = 'A' WHERE tx_aps = 'COLOMBO' AND dt_inicio = '2024-01-01'")));
        m_prompter.setNextAnswers({true});
        QTest::mouseClick(child<QPushButton>(m_main, "btnAtualizar"), Qt::LeftButton);
        QCOMPARE(m_prompter.calls().size(), 2);
        QCOMPARE(m_prompter.calls().last(), conflict);
        // All or none: no row was closed, and the grid shows the rows as the server holds them.
        QCOMPARE(m_main->query().currentRow(), 2);
        QCOMPARE(indicator(2), QStringLiteral("▶"));
        QCOMPARE(gridText(2, QStringLiteral("Situação")), QStringLiteral("Ajustar"));
        QCOMPARE(serverValue(QStringLiteral("COLOMBO"), QStringLiteral("tp_situacao")).toString(),
                 QStringLiteral("A"));
        QCOMPARE(
            testdb::scalar(*m_server, QStringLiteral("select count(*) from pgmq where tp_situacao = 'E'"))
                .toInt(),
            0);

        m_prompter.clear();
        QTest::mouseClick(child<QPushButton>(m_main, "btnApagar"), Qt::LeftButton);
        QCOMPARE(m_prompter.calls(), QList<Call>());
        QCOMPARE(gridText(2, QStringLiteral("Situação")), QStringLiteral("Ajustar"));

        m_prompter.setNextAnswers({true});
        QTest::mouseClick(child<QPushButton>(m_main, "btnAtualizar"), Qt::LeftButton);
        QCOMPARE(m_prompter.calls().size(), 1);
        QCOMPARE(
            testdb::scalar(*m_server, QStringLiteral("select group_concat(distinct tp_situacao) from pgmq "
                                                     "where dt_inicio = '2024-01-01'"))
                .toString(),
            QStringLiteral("E"));
    }

    void tabLeavesTheGridWithoutMoving_data()
    {
        QTest::addColumn<bool>("backwards");
        QTest::newRow("Tab") << false;
        QTest::newRow("Shift+Tab") << true;
    }

    void tabLeavesTheGridWithoutMoving()
    {
        QFETCH(bool, backwards);
        showMain();
        leaveStaleRowPending();
        auto* grid = child<DataGrid>(m_main, "grdSolicitacoes");
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        QTest::keyClick(grid, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* expected = backwards ? static_cast<QWidget*>(child<QPushButton>(m_main, "Button1"))
                                      : child<QPushButton>(m_main, "btnApagar");
        QCOMPARE(QApplication::focusWidget(), expected);
        QCOMPARE(m_main->query().currentRow(), 2);
        QCOMPARE(m_main->query().state(), State::Edit);
        QCOMPARE(m_prompter.calls(), QList<Call>()); // nothing was tried on the way
    }

    void closingOverRefusedRowAsksWithNaoPreferred()
    {
        leaveStaleRowPending();
        m_prompter.setNextAnswers({false});
        QVERIFY(!m_main->close());
        QCOMPARE(m_prompter.calls(),
                 QList<Call>({conflict, {Kind::Ask, sairSemGravar, Prompter::Default::Nao}}));
        QCOMPARE(m_main->query().state(), State::Edit);
        QCOMPARE(serverValue(QStringLiteral("COLOMBO"), QStringLiteral("nr_assinantes")).toInt(), 555);
    }

    void mistypedDateRunsNoCommand_data()
    {
        QTest::addColumn<bool>("create");
        QTest::newRow("Selecionar Coleta") << false;
        QTest::newRow("Criar Novo Período") << true;
    }

    void mistypedDateRunsNoCommand()
    {
        QFETCH(bool, create);
        showMain();
        QSignalSpy reads(&m_main->query(), &db::Query::reset);
        auto* picker = child<DateEdit>(m_main, "edtDataInicial");
        typeOver(picker->lineEdit(), QStringLiteral("31/02/2024"));
        QTest::mouseClick(create ? child<QPushButton>(m_main, "btnAdicionar")
                                 : child<QPushButton>(m_main, "btnSelecionar"),
                          Qt::LeftButton);

        QCOMPARE(m_prompter.calls(), QList<Call>());
        QCOMPARE(reads.count(), 0);
        QCOMPARE(m_main->query().recordCount(), 4);
        QCOMPARE(m_main->statusBar()->currentMessage(), QStringLiteral("Data inválida: 31/02/2024"));
        QCOMPARE(picker->lineEdit()->text(), QDate(2024, 1, 1).toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(picker->date(), QDate(2024, 1, 1));
        QVERIFY(picker->lineEdit()->hasFocus());

        // The date shown is the date taken: the next click runs on it.
        QTest::mouseClick(child<QPushButton>(m_main, "btnSelecionar"), Qt::LeftButton);
        QVERIFY(reads.count() > 0);
    }

    void mistypedDateLeftByTabIsShown()
    {
        showMain();
        auto* picker = child<DateEdit>(m_main, "edtDataFinal");
        typeOver(picker->lineEdit(), QStringLiteral("32/01/2024"));
        QTest::keyClick(picker->lineEdit(), Qt::Key_Tab);
        QCOMPARE(m_main->statusBar()->currentMessage(), QStringLiteral("Data inválida: 32/01/2024"));
        QCOMPARE(picker->date(), QDate(2024, 1, 31));
        QVERIFY(picker->lineEdit()->hasFocus());
        QCOMPARE(picker->lineEdit()->accessibleName(), QStringLiteral("Data de Término"));
    }

    void deletedRowNamesTheTypedValues_data()
    {
        QTest::addColumn<QString>("storeBy");
        QTest::newRow("grid move") << "move";
        QTest::newRow("OK") << "ok";
        QTest::newRow("Atualizar Informações") << "refresh";
    }

    void deletedRowNamesTheTypedValues()
    {
        QFETCH(QString, storeBy);
        child<DataGrid>(m_main, "grdSolicitacoes")->selectRow(2);
        openEditor(*m_main, [&](TfrmEditar& d) {
            typeOver(child<DbIntegerEdit>(d, "wwDBEdit1"), QStringLiteral("555"));
            typeOver(field(d, QStringLiteral("edtNr02A")), QStringLiteral("12"));
            d.close(); // the close box leaves the change pending
        });
        // Another program deletes the period's rows.
        DB_TRY(m_server->execute(QStringLiteral("DELETE FROM pgmq WHERE dt_inicio = '2024-01-01'")));

        if (storeBy == QLatin1String("move")) {
            child<DataGrid>(m_main, "grdSolicitacoes")->selectRow(0);
        } else if (storeBy == QLatin1String("ok")) {
            QVERIFY(openEditor(*m_main, [&](TfrmEditar& d) {
                QTest::mouseClick(child<QPushButton>(d, "Button1"), Qt::LeftButton);
            }));
        } else {
            QTest::mouseClick(child<QPushButton>(m_main, "btnApagar"), Qt::LeftButton);
        }
        const QString values = QStringLiteral("Assinantes 555, IIS no Prazo 12");
        QCOMPARE(m_prompter.calls(),
                 QList<Call>({{Kind::ShowError,
                               QStringLiteral("O registro de COLOMBO foi excluído por outro usuário; "
                                              "as alterações não foram gravadas: ") +
                                   values + QLatin1Char('.')}}));
        QCOMPARE(m_main->query().state(), State::Edit);
        QCOMPARE(m_main->query().currentRow(), 2);
        QCOMPARE(indicator(2), QStringLiteral("✎"));
        QCOMPARE(gridText(2, QStringLiteral("Assinantes")), QStringLiteral("555"));
        // Never put back: only February's row is left.
        QCOMPARE(serverRows().size(), 1);

        m_prompter.clear();
        QTest::mouseClick(child<QPushButton>(m_main, "btnApagar"), Qt::LeftButton);
        QCOMPARE(m_prompter.calls(),
                 QList<Call>(
                     {{Kind::Inform, QStringLiteral("As alterações de COLOMBO que não puderam ser gravadas "
                                                    "foram descartadas: ") +
                                         values + QLatin1Char('.')}}));
        QCOMPARE(m_main->query().state(), State::Browse);
        QCOMPARE(m_main->query().recordCount(), 0);
        QCOMPARE(serverRows().size(), 1);
    }

    void periodClosedByAnotherCopy_data()
    {
        QTest::addColumn<QString>("situation"); // what the other copy made of the row
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("sim");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("closed, Não")   << "E" << true  << false << "Encerrado";
        QTest::newRow("closed, Sim")   << "E" << true  << true  << "Encerrado";
        QTest::newRow("set to adjust") << "A" << false << false << "Ajustar";
        // clang-format on
    }

    void periodClosedByAnotherCopy()
    {
        QFETCH(QString, situation);
        QFETCH(bool, asked);
        QFETCH(bool, sim);
        QFETCH(QString, shown);
        std::unique_ptr<TfrmTramelia> other;
        DB_TRY(other = makeMain());
        child<DataGrid>(m_main, "grdSolicitacoes")->selectRow(2);
        openEditor(*m_main, [&](TfrmEditar& d) {
            typeOver(child<DbIntegerEdit>(d, "wwDBEdit1"), QStringLiteral("555"));
            d.close();
        });
        const int before = serverValue(QStringLiteral("COLOMBO"), QStringLiteral("nr_assinantes")).toInt();
        if (situation == QLatin1String("E")) {
            // The other copy answers Sim to closing the period.
            m_prompter.setNextAnswers({true});
            QTest::mouseClick(child<QPushButton>(other, "btnAtualizar"), Qt::LeftButton);
        } else {
            DB_TRY(m_server->execute(
                QStringLiteral("UPDATE pgmq SET tp_situacao = '%1' WHERE tx_aps = 'COLOMBO' "
                               "AND dt_inicio = '2024-01-01'")
                    .arg(situation)));
        }
        QCOMPARE(serverValue(QStringLiteral("COLOMBO"), QStringLiteral("tp_situacao")).toString(), situation);
        m_prompter.clear();
        m_prompter.setNextAnswers({sim});

        // What the grid shows while the question is on screen.
        QString shownWhileAsked;
        m_prompter.setWhileShown(
            [&](const Call&) { shownWhileAsked = gridText(2, QStringLiteral("Situação")); });
        child<DataGrid>(m_main, "grdSolicitacoes")->selectRow(0);
        m_prompter.setWhileShown({});

        const bool stored = !asked || sim;
        const QList<Call> question{
            {Kind::Ask,
             QStringLiteral("O período foi encerrado por outro usuário. Gravar a alteração "
                            "mesmo assim?"),
             Prompter::Default::Nao}};
        QCOMPARE(m_prompter.calls(), asked ? question : QList<Call>());
        if (asked)
            QCOMPARE(shownWhileAsked, shown);
        QCOMPARE(gridText(2, QStringLiteral("Situação")), shown);
        QCOMPARE(gridText(2, QStringLiteral("Assinantes")), QStringLiteral("555"));
        QCOMPARE(serverValue(QStringLiteral("COLOMBO"), QStringLiteral("tp_situacao")).toString(), situation);
        QCOMPARE(serverValue(QStringLiteral("COLOMBO"), QStringLiteral("nr_assinantes")).toInt(),
                 stored ? 555 : before);
        QCOMPARE(m_main->query().currentRow(), stored ? 0 : 2);
        QCOMPARE(m_main->query().state(), stored ? State::Browse : State::Edit);
        if (stored)
            return;

        // Não keeps the row pending: the next store asks again, and Sim stores it then.
        QCOMPARE(indicator(2), QStringLiteral("✎"));
        m_prompter.clear();
        m_prompter.setNextAnswers({true});
        QVERIFY(!openEditor(*m_main, [&](TfrmEditar& d) {
            QCOMPARE(child<DbIntegerEdit>(d, "wwDBEdit1")->text(), QStringLiteral("555"));
            QTest::mouseClick(child<QPushButton>(d, "Button1"), Qt::LeftButton);
        }));
        QCOMPARE(m_prompter.calls(), question);
        QCOMPARE(serverValue(QStringLiteral("COLOMBO"), QStringLiteral("nr_assinantes")).toInt(), 555);
        QCOMPARE(serverValue(QStringLiteral("COLOMBO"), QStringLiteral("tp_situacao")).toString(), situation);
    }

    void typedCountsOutliveAFailedReconnect_data()
    {
        QTest::addColumn<bool>("changedMeanwhile");
        QTest::newRow("row unchanged") << false;
        QTest::newRow("row changed meanwhile") << true;
    }

    void typedCountsOutliveAFailedReconnect()
    {
        QFETCH(bool, changedMeanwhile);
        child<DataGrid>(m_main, "grdSolicitacoes")->selectRow(2);
        db::Connection& c = m_main->connection();
        const QString password = testdb::rootPassword();
        openEditor(*m_main, [&](TfrmEditar& d) {
            typeOver(field(d, QStringLiteral("edtNr02A")), QStringLiteral("777"));
            typeOver(field(d, QStringLiteral("edtNr03A")), QStringLiteral("555"));
            // The connection drops, and the watch cannot make it again.
            const QVariant id = testdb::scalar(c, QStringLiteral("select connection_id()"));
            DB_TRY(m_server->execute(QStringLiteral("KILL CONNECTION %1").arg(id.toLongLong())));
            c.setPassword(QStringLiteral("not the password"));
            tickWatch();
            QCOMPARE(m_prompter.calls().size(), 1);
            QCOMPARE(m_prompter.calls().first().kind, Kind::ShowError);
            QCOMPARE(field(d, QStringLiteral("edtNr02A"))->text(), QStringLiteral("777"));
            QCOMPARE(field(d, QStringLiteral("edtNr03A"))->text(), QStringLiteral("555"));
            QCOMPARE(m_main->query().state(), State::Edit);
            if (changedMeanwhile)
                DB_TRY(m_server->execute(QStringLiteral(
                    "UPDATE pgmq SET nr_02_a = 1 WHERE tx_aps = 'COLOMBO' AND dt_inicio = '2024-01-01'")));

            // The server takes logins again; the next tick reconnects and OK stores.
            c.setPassword(password);
            m_prompter.clear();
            tickWatch();
            QVERIFY(c.isConnected());
            QTest::mouseClick(child<QPushButton>(d, "Button1"), Qt::LeftButton);
            if (changedMeanwhile) {
                QCOMPARE(m_prompter.calls(), QList<Call>({conflict}));
                QVERIFY(d.isVisible());
            } else {
                QCOMPARE(m_prompter.calls(), QList<Call>());
            }
        });
        QCOMPARE(serverValue(QStringLiteral("COLOMBO"), QStringLiteral("nr_02_a")).toInt(),
                 changedMeanwhile ? 1 : 777);
        QCOMPARE(serverValue(QStringLiteral("COLOMBO"), QStringLiteral("nr_03_a")).toInt(),
                 changedMeanwhile ? 304 : 555);
    }
};

QTEST_MAIN(TestRefusedWrites)
#include "TestRefusedWrites.moc"
