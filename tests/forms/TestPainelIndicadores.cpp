/*
 * Drives the indicators panel through the real main window, by mouse and keyboard, against a live
 * database server, and checks its grids, charts, tooltips, file exports and error boxes. Each test
 * function starts from rows reset by the fixture and a freshly opened main window, and opens a
 * panel with the main window's btnPainel button. It then finds that panel through newestPanel. The
 * scripted prompter records every error or information box instead of showing it, so each test
 * ends by comparing the recorded calls. Save paths come from the panel's askSavePath hook, which
 * the tests replace so that no real file dialog blocks them. Some tests rename the pgmq table to
 * make reads fail, and cleanup renames it back.
 */
#include "core/Messages.h"
#include "data/Messages.h"
#include "db/Messages.h"
#include "forms/Messages.h"
#include "forms/ufrmEditar.h"
#include "forms/ufrmPainel.h"
#include "forms/ufrmTramelia.h"
#include "panel/HistoryChartView.h"
#include "panel/PanelTableModel.h"
#include "report/ReportPreviewDialog.h"
#include "tests/forms/MainWindowFixture.h"
#include "tests/support/Children.h"
#include "tests/support/PdfText.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestDb.h"
#include "widgets/DataGrid.h"
#include "widgets/DateEdit.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <cmath>

using testui::child;

using Call = ScriptedPrompter::Call;
using Kind = ScriptedPrompter::Kind;

namespace {

// The panel that the main window opened last: a closed one may still wait for its deletion.
TfrmPainel* newestPanel(const QObject* main)
{
    // Only direct children of the main window count. An empty list gives null, which the tests use
    // to assert that no panel window was created.
    const QList<TfrmPainel*> panels = main->findChildren<TfrmPainel*>(Qt::FindDirectChildrenOnly);
    return panels.isEmpty() ? nullptr : panels.last();
}

} // namespace

// The panel opened from the real main window, over the real server, with the mouse.
class TestPainelIndicadores : public MainWindowFixture
{
    Q_OBJECT

public:
    TestPainelIndicadores() : MainWindowFixture(QStringLiteral("tst_painel")) {}

private slots:
    // Runs once before every test function, so the database is prepared a single time for the
    // whole run.
    void initTestCase() { prepareDatabase(); }
    // Runs before each test function and each data row, so every case starts on the same rows with
    // the main window open on January 2024.
    void init() { resetRowsAndOpenMain(); }
    void cleanup()
    {
        closeMain();
        // QTest calls cleanup even after a failed check, so a test that hid the table cannot leave
        // it hidden for the next one. IF EXISTS makes this a no-op when nothing was renamed.
        DB_TRY(m_server->execute(QStringLiteral("RENAME TABLE IF EXISTS pgmq_fora TO pgmq")));
    }

    void noPeriodSelected_data()
    {
        // An invalid date means the main window never selects a period. A valid one selects a
        // 30-day range starting there.
        QTest::addColumn<QDate>("selected");
        QTest::addColumn<QString>("error");
        // clang-format off
        // Never selected: the report's own error, from the query that has no row to give.
        QTest::newRow("none selected")         << QDate()           << "";
        // Nothing is stored for 2030, so the selection succeeds but returns no rows, and the panel
        // must show this fixed message.
        QTest::newRow("a period without rows") << QDate(2030, 1, 1)
            << "Não existem registros para o período selecionado.";
        // clang-format on
    }

    void noPeriodSelected()
    {
        QFETCH(QDate, selected);
        QFETCH(QString, error);
        // Uses a separate main window made for this case, not m_main, so the period it shows is
        // under this test's control.
        const auto main = makeMain(false);
        if (selected.isValid()) {
            child<DateEdit>(main, "edtDataInicial")->setDate(selected);
            child<DateEdit>(main, "edtDataFinal")->setDate(selected.addDays(30));
            QTest::mouseClick(child<QPushButton>(main, "btnSelecionar"), Qt::LeftButton);
            // Drops whatever boxes the selection itself produced, so only the report and panel
            // clicks are counted below.
            m_prompter.clear();
        }
        // The button stays enabled without data, so the error below must come from the click
        // handler and not from a disabled button.
        QVERIFY(child<QPushButton>(main, "btnPainel")->isEnabled());
        // The report button fails first. Its single recorded error becomes the expected panel
        // error for the row that has no text of its own.
        QTest::mouseClick(child<QPushButton>(main, "btnRelatorio"), Qt::LeftButton);
        QCOMPARE(m_prompter.calls().size(), 1);
        const Call report = m_prompter.calls()[0];
        m_prompter.clear();
        QTest::mouseClick(child<QPushButton>(main, "btnPainel"), Qt::LeftButton);
        // For the "none selected" row the panel must show exactly the report's error text. For the
        // 2030 row it must show the fixed message.
        const Call expected{Kind::ShowError, error.isEmpty() ? report.text : error};
        QCOMPARE(m_prompter.calls(), QList<Call>{expected});
        if (error.isEmpty())
            QVERIFY2(report.text.startsWith(QStringLiteral("tblPgmq: ")), qPrintable(report.text));
        // A failed opening leaves no panel window behind.
        QVERIFY(!newestPanel(main.get()));
    }

    void oneRowPerAreaAndTheHighlightedAreasHistory()
    {
        child<DataGrid>(m_main, "grdSolicitacoes")->selectRow(2); // COLOMBO, of January and February
        QTest::mouseClick(child<QPushButton>(m_main, "btnPainel"), Qt::LeftButton);
        // An empty call list means no error box was shown while the panel opened.
        QCOMPARE(m_prompter.calls(), QList<Call>{});
        TfrmPainel* panel = newestPanel(m_main.get());
        QVERIFY(panel);
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        // The caption carries the main window's period as dd/MM/yyyy to dd/MM/yyyy.
        QCOMPARE(panel->windowTitle(), QStringLiteral("Painel de Indicadores - 01/01/2024 a 31/01/2024"));

        // The view's model is read rather than the panel's own data, so the checks see rows in
        // their displayed and sorted order.
        const QAbstractItemModel* grid = child<QTableView>(panel, "grdPeriodo")->model();
        QStringList areas;
        for (int r = 0; r < grid->rowCount(); ++r)
            areas << grid->index(r, PanelTableModel::Aps).data().toString();
        // One row per area in alphabetical order, with the totals row always last.
        QCOMPARE(areas, (QStringList{"APUCARANA", "COLATINA", "COLOMBO", "CURITIBA", "Total"}));
        // The shown subscriber count must equal the server's value for the same area, compared as
        // text.
        QCOMPARE(grid->index(2, PanelTableModel::Assinantes).data().toString(),
                 serverValue(QStringLiteral("COLOMBO"), QStringLiteral("nr_assinantes")).toString());

        // The area combo starts on the area of the row highlighted in the main window.
        QCOMPARE(child<QComboBox>(panel, "cmbAps")->currentText(), QStringLiteral("COLOMBO"));
        // The history is read when its tab is shown, not before.
        QCOMPARE(panel->historyArea(), QString());
        QCOMPARE(panel->historyRows().size(), 0);
        // Nor are its charts built: most openings never show them.
        QVERIFY(!panel->findChild<HistoryChartView*>());
        // Index 1 of the tab widget is the history tab. Showing it is what triggers the history
        // read.
        child<QTabWidget>(panel, "pgcPainel")->setCurrentIndex(1);
        QCOMPARE(m_prompter.calls(), QList<Call>{});
        QCOMPARE(panel->historyArea(), QStringLiteral("COLOMBO"));
        // COLOMBO has two stored periods, so two history rows come back, oldest first.
        QCOMPARE(panel->historyRows().size(), 2);
        QCOMPARE(panel->historyRows()[0].inicio, QDate(2024, 1, 1));
        QCOMPARE(panel->historyRows()[1].inicio, QDate(2024, 2, 1));
        QCOMPARE(child<HistoryChartView>(panel, "chtHistoricoIrs")->shownPoints(), 2);
        // The mouse on February's point names its period and value.
        auto* view = child<HistoryChartView>(panel, "chtHistoricoIrs");
        // The view must be exposed on screen before chart coordinates can be turned into mouse
        // positions.
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        const QPointF february = PanelData::irsPoints(panel->historyRows())[1];
        // Maps February's data point to chart item coordinates using the first series' axes. The
        // next line maps that through the scene to view coordinates.
        const QPointF onScreen = view->chart()->mapToPosition(february, view->chart()->series().value(0));
        QTest::mouseMove(view->viewport(), view->mapFromScene(view->chart()->mapToScene(onScreen)));
        // QTRY polls because the tooltip appears only after the hover event is processed. 29/02
        // shows that the period's end handles the leap year.
        QTRY_COMPARE(QToolTip::text(),
                     QStringLiteral("01/02/2024 a 29/02/2024: %1%")
                         .arg(PanelData::irsText(panel->historyRows()[1], QLocale::system())));

        // Another area in the grid: its history, of one period.
        const QRect cell =
            child<QTableView>(panel, "grdPeriodo")->visualRect(grid->index(0, PanelTableModel::Aps));
        // visualRect is in viewport coordinates, so the click goes to the viewport at the centre
        // of APUCARANA's area cell.
        QTest::mouseClick(child<QTableView>(panel, "grdPeriodo")->viewport(), Qt::LeftButton, {},
                          cell.center());
        QCOMPARE(child<QComboBox>(panel, "cmbAps")->currentText(), QStringLiteral("APUCARANA"));
        QCOMPARE(panel->historyArea(), QStringLiteral("APUCARANA"));
        // APUCARANA has a single stored period, so the history table and the chart each show one
        // row or point.
        QCOMPARE(panel->historyRows().size(), 1);
        QCOMPARE(child<QTableView>(panel, "grdHistorico")->model()->rowCount(), 1);
        QCOMPARE(child<HistoryChartView>(panel, "chtHistoricoIrs")->shownPoints(), 1);

        // Sorting by IRS puts the smallest first, the totals still last.
        child<QTableView>(panel, "grdPeriodo")->sortByColumn(PanelTableModel::Irs, Qt::AscendingOrder);
        // Sorting ascending by IRS must still leave the totals row at the bottom rather than among
        // the areas.
        QCOMPARE(grid->index(grid->rowCount() - 1, PanelTableModel::Aps).data().toString(),
                 QStringLiteral("Total"));
        // Compares each pair of neighbours among the area rows only, stopping before Total.
        // SortRole gives the number, because comparing display text would put "10,00" before
        // "9,00".
        for (int r = 1; r < grid->rowCount() - 1; ++r)
            QVERIFY(grid->index(r - 1, PanelTableModel::Irs).data(PanelTableModel::SortRole).toDouble() <=
                    grid->index(r, PanelTableModel::Irs).data(PanelTableModel::SortRole).toDouble());
    }

    // The PDF reads the history before its tab was ever shown; the tab, shown next, draws
    // that history in both charts without reading it again (the table is gone by then).
    void historySavedBeforeItsTabIsShown()
    {
        // Row 2 of the main grid is COLOMBO, so the panel opens with COLOMBO as its history area.
        child<DataGrid>(m_main, "grdSolicitacoes")->selectRow(2); // COLOMBO, of January and February
        QTest::mouseClick(child<QPushButton>(m_main, "btnPainel"), Qt::LeftButton);
        TfrmPainel* panel = newestPanel(m_main.get());
        QVERIFY(panel);
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("painel.pdf"));
        // The hook ignores the proposed names and always returns the temporary path, so no file
        // dialog opens.
        panel->askSavePath = [&](const QString&, const QString&, const QString&) { return pdf; };
        QTest::mouseClick(child<QPushButton>(panel, "btnSalvarPdf"), Qt::LeftButton);
        QCOMPARE(m_prompter.calls(), QList<Call>{});
        // Text extracted from the written PDF must include the history heading, which shows that
        // saving read COLOMBO's history.
        QVERIFY(PdfText::layoutText(pdf).contains(QStringLiteral("Histórico: COLOMBO")));
        // The PDF's read leaves the two history rows stored in the panel.
        QCOMPARE(panel->historyRows().size(), 2);

        // From here any fresh read of pgmq fails. A clean tab switch therefore proves the saved
        // rows are reused.
        DB_TRY(m_server->execute(QStringLiteral("RENAME TABLE pgmq TO pgmq_fora")));
        child<QTabWidget>(panel, "pgcPainel")->setCurrentIndex(1);
        QCOMPARE(m_prompter.calls(), QList<Call>{});
        QCOMPARE(panel->historyArea(), QStringLiteral("COLOMBO"));
        // Page 1 of the stack holds the charts and table, and page 0 holds the message label used
        // when the read failed.
        QCOMPARE(child<QStackedWidget>(panel, "stkHistorico")->currentIndex(), 1);
        QCOMPARE(child<QTableView>(panel, "grdHistorico")->model()->rowCount(), 2);
        // Both history charts must be visible, each drawing the two stored periods.
        for (const char* name : {"chtHistoricoIrs", "chtHistoricoIredc"}) {
            QVERIFY2(child<HistoryChartView>(panel, name)->isVisible(), name);
            QCOMPARE(child<HistoryChartView>(panel, name)->shownPoints(), 2);
        }
    }

    // February has COLOMBO alone: against its January, and without a period a year before.
    void changesBesideTheirIndicators()
    {
        // Selects February alone, where only COLOMBO has a row, so row 0 of the panel grid is
        // COLOMBO's.
        child<DateEdit>(m_main, "edtDataInicial")->setDate(QDate(2024, 2, 1));
        child<DateEdit>(m_main, "edtDataFinal")->setDate(QDate(2024, 2, 29));
        QTest::mouseClick(child<QPushButton>(m_main, "btnSelecionar"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(m_main, "btnPainel"), Qt::LeftButton);
        QCOMPARE(m_prompter.calls(), QList<Call>{});
        TfrmPainel* panel = newestPanel(m_main.get());
        QVERIFY(panel);
        auto* grid = child<QTableView>(panel, "grdPeriodo");
        const QHeaderView* header = grid->horizontalHeader();
        QStringList shown;
        // Walks header sections in visual order and maps each one to its logical column. The
        // titles are therefore checked as the user sees them, even if sections were moved.
        for (int v = 0; v < header->count(); ++v)
            shown << grid->model()->headerData(header->logicalIndex(v), Qt::Horizontal).toString();
        // Skips the first two columns and checks the eight indicator columns in their shown order.
        QCOMPARE(shown.mid(2, 8),
                 (QStringList{"IRS (%)", "IRS: meta 2%", "IRS: var. anterior", "IRS: var. 1 ano", "IREDC (‰)",
                              "IREDC: meta 2‰", "IREDC: var. anterior", "IREDC: var. 1 ano"}));
        // Finds a cell of row 0 by its column title, so the checks do not depend on column
        // numbers.
        const auto cell = [&](const QString& title) {
            return grid->model()->index(0, header->logicalIndex(static_cast<int>(shown.indexOf(title))));
        };
        QCOMPARE(cell(QStringLiteral("A.P.S.")).data().toString(), QStringLiteral("COLOMBO"));

        // IRS of each month to two decimals, from what the server holds.
        const auto irs = [&](const char* start) {
            // Recomputes IRS on the server as incidents over subscribers times 100, for one month.
            const double value =
                testdb::scalar(*m_server, QStringLiteral("select nr_01 / nr_assinantes * 100 from pgmq where "
                                                         "tx_aps = 'COLOMBO' and dt_inicio = '%1'")
                                              .arg(QLatin1String(start)))
                    .toDouble();
            // Rounds to two decimals as shown: 1.23456 becomes 123.456, then 123, then 1.23.
            return std::round(value * 100) / 100;
        };
        const double january = irs("2024-01-01");
        const double change = irs("2024-02-01") - january;
        // The arrow's direction needs a real change, so the stored January and February values
        // must differ by at least one hundredth.
        QVERIFY(std::abs(change) >= 0.01);
        QLocale locale = QLocale::system();
        // Drops group separators, so that a value such as 1234.5 prints without one, matching the
        // cell's text.
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        const QModelIndex previous = cell(QStringLiteral("IRS: var. anterior"));
        // A fall of 0.25 is expected as "↓ " followed by 0.25 in the system locale's decimal form.
        QCOMPARE(previous.data().toString(), (change > 0 ? QStringLiteral("↑ ") : QStringLiteral("↓ ")) +
                                                 locale.toString(std::abs(change), 'f', 2));
        // Above the target is worse: a rise is red, as "Acima" is.
        const QModelIndex above = grid->model()->index(0, PanelTableModel::IrsMeta);
        QCOMPARE(above.data().toString(), QStringLiteral("Acima"));
        // The change cell shares the "Acima" colour only when the change is a rise, because a
        // higher IRS is worse.
        QCOMPARE(previous.data(Qt::ForegroundRole) == above.data(Qt::ForegroundRole), change > 0);
        // The tooltip names the earlier period, its IRS and whether the change is better or worse.
        QCOMPARE(previous.data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Período anterior, 01/01/2024 a 31/01/2024: %1% (%2)")
                     .arg(locale.toString(january, 'f', 2), change > 0 ? "pior" : "melhor"));
        const QModelIndex yearBefore = cell(QStringLiteral("IRS: var. 1 ano"));
        // No February 2023 row exists, so the year-on-year cell shows a dash and its tooltip gives
        // the missing start date.
        QCOMPARE(yearBefore.data().toString(), QStringLiteral("—"));
        QCOMPARE(yearBefore.data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Sem o período de um ano antes (01/02/2023)"));
    }

    // The bars follow the grid's order, leave out the area without subscribers and say so;
    // the mouse on a bar names its area.
    void chartsFollowTheGridsSort()
    {
        // Zero subscribers leave CURITIBA with no IRS to divide out, so its bars must be left out
        // while its grid row stays.
        DB_TRY(
            m_server->execute(QStringLiteral("UPDATE pgmq SET nr_assinantes = 0 WHERE tx_aps = 'CURITIBA'")));
        QTest::mouseClick(child<QPushButton>(m_main, "btnPainel"), Qt::LeftButton);
        QCOMPARE(m_prompter.calls(), QList<Call>{});
        TfrmPainel* panel = newestPanel(m_main.get());
        QVERIFY(panel);
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        const auto* note = child<QLabel>(panel, "lblSemAssinantes");
        // The note names each area left out of the charts.
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("Sem assinantes: CURITIBA"));

        auto* grid = child<QTableView>(panel, "grdPeriodo");
        const auto categories = [&](const char* name) {
            auto* axis = qobject_cast<QBarCategoryAxis*>(
                child<QChartView>(panel, name)->chart()->axes(Qt::Horizontal).value(0));
            // A missing axis yields a sentinel list, so the comparison fails with readable text
            // instead of dereferencing null.
            return axis ? axis->categories() : QStringList{QStringLiteral("no axis")};
        };
        // Three sorts on different columns and directions, each of which must reorder both charts'
        // categories.
        for (const auto& [column, order] : {std::pair{int(PanelTableModel::Irs), Qt::DescendingOrder},
                                            std::pair{int(PanelTableModel::Iredc), Qt::AscendingOrder},
                                            std::pair{int(PanelTableModel::Aps), Qt::DescendingOrder}}) {
            // The chart categories are read right after the sort, with no event processing in
            // between.
            grid->sortByColumn(column, order);
            QStringList areas;
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                areas << grid->model()->index(r, PanelTableModel::Aps).data().toString();
            // The totals row is removed from the expected list because it has no bar.
            QCOMPARE(areas.takeLast(), QStringLiteral("Total"));
            // All four areas remain in the grid, CURITIBA included. Only the charts drop it.
            QCOMPARE(areas.size(), 4);
            // After removing CURITIBA, the remaining grid order must match the category order of
            // both bar charts exactly.
            areas.removeAll(QStringLiteral("CURITIBA"));
            QCOMPARE(categories("chtIrs"), areas);
            QCOMPARE(categories("chtIredc"), areas);
        }

        auto* view = child<QChartView>(panel, "chtIrs");
        const auto* bars = qobject_cast<QBarSeries*>(view->chart()->series().value(0));
        QVERIFY(bars);
        // Aims at the first category, x 0, at half the height of its first bar, so the mouse lands
        // inside that bar.
        const QPointF middle = view->chart()->mapToPosition(QPointF(0, bars->barSets()[0]->at(0) / 2),
                                                            view->chart()->series().value(0));
        QTest::mouseMove(view->viewport(), view->mapFromScene(view->chart()->mapToScene(middle)));
        const PanelRow* first = nullptr;
        const QString area = categories("chtIrs").value(0);
        // Finds the panel row for the first bar's area. On a repeated name the last match wins.
        for (const PanelRow& row : panel->periodRows())
            first = row.aps == area ? &row : first;
        QVERIFY(first);
        // The bar's tooltip is the area name and its IRS text followed by a percent sign.
        QTRY_COMPARE(QToolTip::text(),
                     QStringLiteral("%1: %2%").arg(area, PanelData::irsText(*first, QLocale::system())));
    }

    void enterPressesOnlyTheFocusedButton()
    {
        QTest::mouseClick(child<QPushButton>(m_main, "btnPainel"), Qt::LeftButton);
        TfrmPainel* panel = newestPanel(m_main.get());
        QVERIFY(panel);
        panel->activateWindow();
        // The panel must be the active window, or the keys below would go elsewhere.
        QVERIFY(QTest::qWaitForWindowActive(panel));
        // The panel has no default button: Enter in its grid presses none.
        child<QTableView>(panel, "grdPeriodo")->setFocus();
        // Focus changes are asynchronous, so the check polls until the grid really holds focus.
        QTRY_VERIFY(child<QTableView>(panel, "grdPeriodo")->hasFocus());
        // Return in the grid must leave the panel open, because no button is the default.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(panel->isVisible());
        // TabFocusReason gives the button the focus a keyboard user would give it.
        child<QPushButton>(panel, "btnFechar")->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(child<QPushButton>(panel, "btnFechar")->hasFocus());
        // Keypad Enter presses the focused close button, which hides the panel.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(!panel->isVisible());
        QCOMPARE(m_prompter.calls(), QList<Call>{});
    }

    void saveButtons_data()
    {
        // The pdf column picks the button, target is a name inside the temporary folder, and
        // written says whether a file must appear.
        QTest::addColumn<bool>("pdf");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("written");
        // clang-format off
        QTest::newRow("pdf")                 << true  << "painel.pdf"       << true;
        QTest::newRow("csv")                 << false << "painel.csv"       << true;
        // "pasta" is created as a folder below, so saving the PDF onto it must be refused.
        QTest::newRow("pdf, a folder")       << true  << "pasta"            << false;
        // A file inside a folder that does not exist cannot be created.
        QTest::newRow("csv, missing folder") << false << "nao-existe/x.csv" << false;
        // An empty target makes the hook return an empty string, which stands for a cancelled
        // dialog: no file and no error box.
        QTest::newRow("csv, given up")       << false << ""                 << false;
        // clang-format on
    }

    void saveButtons()
    {
        QFETCH(bool, pdf);
        QFETCH(QString, target);
        QFETCH(bool, written);
        QTemporaryDir dir;
        // The folder must exist before each row, both for the refused-target row and for the
        // listing check.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pasta")));
        QTest::mouseClick(child<QPushButton>(m_main, "btnPainel"), Qt::LeftButton);
        TfrmPainel* panel = newestPanel(m_main.get());
        QVERIFY(panel);
        QString suggested;
        // Records the proposed path and answers with the row's target inside the temporary folder.
        panel->askSavePath = [&](const QString&, const QString& path, const QString&) {
            suggested = path;
            return target.isEmpty() ? QString() : dir.filePath(target);
        };
        QTest::mouseClick(pdf ? child<QPushButton>(panel, "btnSalvarPdf")
                              : child<QPushButton>(panel, "btnExportarCsv"),
                          Qt::LeftButton);
        // The proposed name ends with the panel's period in year-month form and the chosen
        // extension.
        QVERIFY2(suggested.endsWith(pdf ? QStringLiteral("/Painel PGMQ 2024-01.pdf")
                                        : QStringLiteral("/Painel PGMQ 2024-01.csv")),
                 qPrintable(suggested));
        const QString path = dir.filePath(target);
        if (!written) {
            // A refused target is said in the error box; nothing is left beside it.
            QCOMPARE(m_prompter.calls().size(), target.isEmpty() ? 0 : 1);
            // Listing hidden entries too means that no partial or temporary file may remain. Only
            // the pre-made folder is allowed.
            QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{QStringLiteral("pasta")});
            return;
        }
        QCOMPARE(m_prompter.calls(), QList<Call>{});
        if (pdf) {
            // The PDF must mention every area, and it also holds a history section for APUCARANA.
            const QString text = PdfText::layoutText(path);
            for (const char* area : {"APUCARANA", "COLATINA", "COLOMBO", "CURITIBA"})
                QVERIFY2(text.contains(QLatin1String(area)), area);
            QVERIFY(text.contains(QStringLiteral("Histórico: APUCARANA")));
            return;
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // One header line, four area lines and the totals line make six.
        QCOMPARE(lines.size(), 6);
        // The totals line carries the panel's period dates like every other line.
        QVERIFY2(lines[5].startsWith(QStringLiteral("Total;01/01/2024;31/01/2024;")), qPrintable(lines[5]));
        QVERIFY(lines[3].startsWith(
            QStringLiteral("COLOMBO;01/01/2024;31/01/2024;") +
            serverValue(QStringLiteral("COLOMBO"), QStringLiteral("nr_assinantes")).toString() +
            QLatin1Char(';')));
    }

    // "Exportar CSV..." on a full disk says so in the error box and keeps the earlier file.
    void csvOnAFullDisk()
    {
        SmallDisk disk;
        // Mounting needs privileges the run may not have, so the test is skipped rather than
        // failed.
        if (disk.notPermitted())
            QSKIP("Mounting a small tmpfs is not permitted here");
        QVERIFY2(disk.mounted(), qPrintable(disk.error()));
        const QString path = disk.filePath(QStringLiteral("painel.csv"));
        const QByteArray before = "painel anterior";
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            QCOMPARE(old.write(before), before.size());
        }
        // Leaves no free space at all, so any new content for the export cannot be stored.
        QVERIFY(disk.leaveFree(0));
        QTest::mouseClick(child<QPushButton>(m_main, "btnPainel"), Qt::LeftButton);
        TfrmPainel* panel = newestPanel(m_main.get());
        QVERIFY(panel);
        panel->askSavePath = [&](const QString&, const QString&, const QString&) { return path; };
        QTest::mouseClick(child<QPushButton>(panel, "btnExportarCsv"), Qt::LeftButton);
        // The expected text is the program's own write-failure message for this path and a full
        // disk, followed by a period.
        const Call expected{Kind::ShowError,
                            core::messages::naoGravou(path, core::messages::discoCheio()) + "."};
        QCOMPARE(m_prompter.calls(), QList<Call>{expected});
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        // The earlier content must survive the failed export byte for byte.
        QCOMPARE(old.readAll(), before);
    }

    // An open panel keeps the period it was opened with, and its caption says which: the
    // main window selecting another leaves it as it was; the next panel has the new one.
    void captionNamesItsPeriod()
    {
        QTest::mouseClick(child<QPushButton>(m_main, "btnPainel"), Qt::LeftButton);
        // QPointer turns null if the panel is deleted, so the later checks detect deletion instead
        // of touching a freed object.
        QPointer<TfrmPainel> january = newestPanel(m_main.get());
        QVERIFY(january);
        QCOMPARE(january->windowTitle(), QStringLiteral("Painel de Indicadores - 01/01/2024 a 31/01/2024"));

        child<DateEdit>(m_main, "edtDataInicial")->setDate(QDate(2024, 2, 1));
        child<DateEdit>(m_main, "edtDataFinal")->setDate(QDate(2024, 2, 29));
        QTest::mouseClick(child<QPushButton>(m_main, "btnSelecionar"), Qt::LeftButton);
        QCOMPARE(m_prompter.calls(), QList<Call>{});
        // February has a single row in the main window's grid.
        QCOMPARE(child<DataGrid>(m_main, "grdSolicitacoes")->model()->rowCount(), 1);
        QVERIFY(january);
        QCOMPARE(january->windowTitle(), QStringLiteral("Painel de Indicadores - 01/01/2024 a 31/01/2024"));
        // The open panel still holds its four January rows after the main window's new selection.
        QCOMPARE(january->periodRows().size(), 4);

        QTest::mouseClick(child<QPushButton>(m_main, "btnPainel"), Qt::LeftButton);
        TfrmPainel* february = newestPanel(m_main.get());
        // The second click opens a new panel rather than reusing the January one.
        QVERIFY(february && february != january);
        QCOMPARE(february->windowTitle(), QStringLiteral("Painel de Indicadores - 01/02/2024 a 29/02/2024"));
        QCOMPARE(february->periodRows().size(), 1);
    }

    // The names proposed in the documents folder, in Portuguese, with the area and period:
    // the report's PDF from its preview, the panel's PDF and CSV.
    void proposedFileNames()
    {
        // The proposed names must sit in the user's documents folder as QStandardPaths reports it.
        const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        child<DataGrid>(m_main, "grdSolicitacoes")->selectRow(2); // COLOMBO, January 2024
        QString report;
        // The report's preview runs its own modal loop inside the click. A zero-delay timer fires
        // within that loop, reads the proposed PDF path and closes the preview.
        QTimer::singleShot(0, [&] {
            // If the active modal widget is not the preview, report stays empty and the comparison
            // below fails.
            if (auto* preview = qobject_cast<ReportPreviewDialog*>(QApplication::activeModalWidget())) {
                report = preview->proposedPdfPath();
                preview->close();
            }
        });
        QTest::mouseClick(child<QPushButton>(m_main, "btnRelatorio"), Qt::LeftButton);
        QCOMPARE(report, documents.filePath(QStringLiteral("PGMQ COLOMBO 2024-01.pdf")));

        QTest::mouseClick(child<QPushButton>(m_main, "btnPainel"), Qt::LeftButton);
        TfrmPainel* panel = newestPanel(m_main.get());
        QVERIFY(panel);
        QStringList suggested;
        // Collects each proposal and returns an empty path, which cancels the save, so neither
        // button writes anything.
        panel->askSavePath = [&](const QString&, const QString& path, const QString&) {
            suggested << path;
            return QString();
        };
        QTest::mouseClick(child<QPushButton>(panel, "btnSalvarPdf"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(panel, "btnExportarCsv"), Qt::LeftButton);
        QCOMPARE(suggested, (QStringList{documents.filePath(QStringLiteral("Painel PGMQ 2024-01.pdf")),
                                         documents.filePath(QStringLiteral("Painel PGMQ 2024-01.csv"))}));
        // Cancelled saves show no box.
        QCOMPARE(m_prompter.calls(), QList<Call>{});
    }

    void serverFailsWhileOpening_data()
    {
        QTest::addColumn<bool>("panelOpenBefore");
        QTest::newRow("first opening") << false;
        QTest::newRow("panel already open") << true;
    }

    void serverFailsWhileOpening()
    {
        QFETCH(bool, panelOpenBefore);
        // In the second row a panel is opened first and its history tab loaded, so that panel has
        // something to lose.
        if (panelOpenBefore) {
            QTest::mouseClick(child<QPushButton>(m_main, "btnPainel"), Qt::LeftButton);
            QVERIFY(newestPanel(m_main.get()));
            child<QTabWidget>(newestPanel(m_main.get()), "pgcPainel")->setCurrentIndex(1);
            QVERIFY(!newestPanel(m_main.get())->historyRows().isEmpty());
        }
        // Null in the first row, since no panel exists yet.
        QPointer<TfrmPainel> before = newestPanel(m_main.get());
        // The table is gone from under the program.
        DB_TRY(m_server->execute(QStringLiteral("RENAME TABLE pgmq TO pgmq_fora")));
        QTest::mouseClick(child<QPushButton>(m_main, "btnPainel"), Qt::LeftButton);
        QCOMPARE(m_prompter.calls().size(), 1);
        QCOMPARE(m_prompter.calls()[0].kind, Kind::ShowError);
        // The prefix names the panel's own query as the one that failed.
        QVERIFY2(m_prompter.calls()[0].text.startsWith(QStringLiteral("tblPainel: ")),
                 qPrintable(m_prompter.calls()[0].text));
        // No new window; one open before stays as it was.
        QCOMPARE(newestPanel(m_main.get()), before.data());
        // Counts descendants at any depth, so a hidden extra panel anywhere under the main window
        // would also fail the check.
        QCOMPARE(m_main->findChildren<TfrmPainel*>().size(), panelOpenBefore ? 1 : 0);

        if (panelOpenBefore) {
            // Picking another area fails the same way and keeps the history shown.
            m_prompter.clear();
            // Remembers the shown history area, so the failed switch can be checked for reverting
            // the combo.
            const QString area = before->historyArea();
            auto* areas = child<QComboBox>(before, "cmbAps");
            areas->setCurrentIndex(areas->findText(QStringLiteral("CURITIBA")));
            // Changing the combo triggers a history read that fails against the renamed table and
            // shows one error.
            QCOMPARE(m_prompter.calls().size(), 1);
            QVERIFY(m_prompter.calls()[0].text.startsWith(QStringLiteral("tblHistorico: ")));
            QCOMPARE(before->historyArea(), area);
            // The combo goes back to the area whose history is still shown.
            QCOMPARE(areas->currentText(), area);
            // The stack stays on the charts page rather than falling back to the message.
            QCOMPARE(child<QStackedWidget>(before, "stkHistorico")->currentIndex(), 1);
        }
    }

    void replacedWhileItWaitsInANestedLoop_data()
    {
        // false drives the real PDF file dialog, and true drives the error box of a failed CSV
        // export.
        QTest::addColumn<bool>("errorBox");
        QTest::newRow("its file dialog") << false;
        QTest::newRow("its error box") << true;
    }

    // "Painel de Indicadores" pressed while the panel's file dialog or error box is open (a
    // mouse cannot, the box being modal; a screen reader or an automation tool can): the
    // main window closes and replaces the panel from inside that box's loop, under the
    // panel's handler. The panel goes only once its handler has returned.
    void replacedWhileItWaitsInANestedLoop()
    {
        QFETCH(bool, errorBox);
        QTest::mouseClick(child<QPushButton>(m_main, "btnPainel"), Qt::LeftButton);
        QPointer<TfrmPainel> first = newestPanel(m_main.get());
        QVERIFY(first);
        QVERIFY(QTest::qWaitForWindowExposed(first));

        // replaced records the press made inside the loop, firstKeptInside whether the first panel
        // still existed there, and handlerReturned whether the save button's click came back.
        bool replaced = false;
        bool firstKeptInside = false;
        bool handlerReturned = false;
        QPointer<QFileDialog> dialog;
        // Runs inside the nested loop: presses the main window's button, lets the loop go on
        // (deferred deletions are carried out there), then gives up on the dialog.
        const auto replaceFromInside = [&] {
            // Calls the main window's handler directly, as an automation tool would, while the
            // modal loop runs.
            m_main->btnPainelClick();
            replaced = true;
            // After 100 ms, still inside the nested loop, checks that the first panel was not
            // deleted under its running handler. It then rejects the file dialog if one is open;
            // in the error-box row dialog stays null.
            QTimer::singleShot(100, this, [&] {
                firstKeptInside = !first.isNull();
                if (dialog)
                    dialog->reject();
            });
        };
        // Polls for the modal file dialog in the PDF row and stays unused in the error-box row.
        QTimer watch;
        QTemporaryDir dir;
        if (errorBox) {
            const QString target = dir.filePath(QStringLiteral("falta/painel.csv"));
            // The target lies in a missing folder, so the CSV export fails and the prompter is
            // asked to show an error.
            first->askSavePath = [target](const QString&, const QString&, const QString&) { return target; };
            // The prompter calls this while it stands in for the box. A local loop here plays the
            // box's own loop for 200 ms, long enough for the 100 ms check above.
            m_prompter.setWhileShown([&](const Call&) {
                // The box's own event loop, in which the press arrives.
                QEventLoop boxLoop;
                QTimer::singleShot(0, &boxLoop, replaceFromInside);
                QTimer::singleShot(200, &boxLoop, &QEventLoop::quit);
                boxLoop.exec();
            });
        } else {
            // The PDF button opens a real file dialog, since askSavePath keeps its default here.
            // Every 10 ms the timer looks for it as the active modal widget.
            watch.setInterval(10);
            connect(&watch, &QTimer::timeout, this, [&] {
                dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                watch.stop();
                replaceFromInside();
            });
            watch.start();
        }
        const char* button = errorBox ? "btnExportarCsv" : "btnSalvarPdf";
        // The click is deferred so that QTRY's waiting loop is running while the handler blocks.
        // handlerReturned becomes true only when the click returns.
        QTimer::singleShot(0, this, [&] {
            QTest::mouseClick(child<QPushButton>(first, button), Qt::LeftButton);
            handlerReturned = true;
        });
        // The generous timeout covers a real file dialog opening and the nested loop's 200 ms.
        QTRY_VERIFY_WITH_TIMEOUT(handlerReturned, 10000);
        // Removes the callback so that later boxes in this test behave normally.
        m_prompter.setWhileShown({});
        QVERIFY(replaced);
        QVERIFY(firstKeptInside);
        // Only the error-box row records a box. Cancelling the file dialog records none.
        QCOMPARE(m_prompter.calls().size(), errorBox ? 1 : 0);

        // Gone once nothing of it runs; the new panel took its place.
        QTRY_VERIFY(first.isNull());
        TfrmPainel* second = newestPanel(m_main.get());
        QVERIFY(second);
        QVERIFY(second->isVisible());
        // After the replacement exactly one panel remains, the new one.
        QCOMPARE(m_main->findChildren<TfrmPainel*>().size(), 1);
        // The dialog was rejected and destroyed, so its QPointer is null.
        QVERIFY(dialog.isNull());
    }

    void historyFailsWhenItsTabIsShown_data()
    {
        // The history read is triggered either by showing its tab or by saving the PDF, which
        // needs the history too.
        QTest::addColumn<bool>("viaPdf");
        QTest::newRow("tab shown") << false;
        QTest::newRow("pdf saved") << true;
    }

    void historyFailsWhenItsTabIsShown()
    {
        QFETCH(bool, viaPdf);
        QTemporaryDir dir;
        QTest::mouseClick(child<QPushButton>(m_main, "btnPainel"), Qt::LeftButton);
        TfrmPainel* panel = newestPanel(m_main.get());
        QVERIFY(panel);
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        // The area the history would be read for, used in the expected message and after recovery.
        const QString area = child<QComboBox>(panel, "cmbAps")->currentText();
        // The table goes after the window opened with the period.
        DB_TRY(m_server->execute(QStringLiteral("RENAME TABLE pgmq TO pgmq_fora")));
        const QString pdf = dir.filePath(QStringLiteral("painel.pdf"));
        if (viaPdf) {
            panel->askSavePath = [&](const QString&, const QString&, const QString&) { return pdf; };
            QTest::mouseClick(child<QPushButton>(panel, "btnSalvarPdf"), Qt::LeftButton);
        } else {
            // Showing the tab starts the read, which now fails.
            child<QTabWidget>(panel, "pgcPainel")->setCurrentIndex(1);
        }
        // The error box once, naming the history's read; no chart, no table, a message.
        QCOMPARE(m_prompter.calls().size(), 1);
        QCOMPARE(m_prompter.calls()[0].kind, Kind::ShowError);
        QVERIFY2(m_prompter.calls()[0].text.startsWith(QStringLiteral("tblHistorico: ")),
                 qPrintable(m_prompter.calls()[0].text));
        // A failed history read stops the PDF from being written at all.
        QVERIFY(!QFile::exists(pdf));
        // Nothing from the failed read is kept: no area and no rows.
        QCOMPARE(panel->historyArea(), QString());
        QCOMPARE(panel->historyRows().size(), 0);
        QCOMPARE(child<QStackedWidget>(panel, "stkHistorico")->currentIndex(), 0);
        // The label names the area whose history could not be read.
        QCOMPARE(child<QLabel>(panel, "lblHistorico")->text(), forms::messages::historicoNaoLido(area));
        if (!viaPdf)
            QVERIFY(child<QLabel>(panel, "lblHistorico")->isVisible());

        // With the table back, showing the tab again reads it.
        DB_TRY(m_server->execute(QStringLiteral("RENAME TABLE pgmq_fora TO pgmq")));
        m_prompter.clear();
        // Switching away first guarantees a change of tab in both rows, since the tab path is
        // already on index 1 and an unchanged index would not trigger a read.
        child<QTabWidget>(panel, "pgcPainel")->setCurrentIndex(0);
        child<QTabWidget>(panel, "pgcPainel")->setCurrentIndex(1);
        QCOMPARE(m_prompter.calls(), QList<Call>{});
        QCOMPARE(panel->historyArea(), area);
        QVERIFY(!panel->historyRows().isEmpty());
        QCOMPARE(child<QStackedWidget>(panel, "stkHistorico")->currentIndex(), 1);
        // With the rows read, the stack shows the charts again.
        QVERIFY(child<HistoryChartView>(panel, "chtHistoricoIrs")->isVisible());
    }

    // A line of the Conferência tab opened with a double click: the main window moves to that
    // area's row and opens it in the edit dialog; a period the main window no longer shows
    // is said instead.
    void checkLineOpensItsRowInTheEditor()
    {
        QTest::mouseClick(child<QPushButton>(m_main, "btnPainel"), Qt::LeftButton);
        TfrmPainel* panel = newestPanel(m_main.get());
        QVERIFY(panel);
        // Findings are computed only when their tab is shown, so none exist yet.
        QVERIFY(panel->findings().isEmpty());
        child<QTabWidget>(panel, "pgcPainel")->setCurrentWidget(child<QWidget>(panel, "tabConferencia"));
        // January has four areas of the twenty, and COLATINA's counts are all there.
        const QVector<PublicationFinding>& findings = panel->findings();
        QVERIFY(!findings.isEmpty());
        // The first finding reports how many of the 20 areas January has, here 4.
        QCOMPARE(findings.first().why, data::messages::conferenciaAreas(4, 20));
        auto* grid = child<QTableWidget>(panel, "grdConferencia");
        QCOMPARE(grid->rowCount(), findings.size());
        int colatina = -1;
        // The ternary resets the index to -1 on every non-match, so the loop stops right after
        // COLATINA's line.
        for (int i = 0; i < findings.size() && colatina < 0; ++i)
            colatina = findings[i].aps == QStringLiteral("COLATINA") ? i : -1;
        QVERIFY(colatina >= 0);
        QCOMPARE(grid->item(colatina, 0)->text(), QStringLiteral("COLATINA"));

        QVERIFY(QTest::qWaitForWindowExposed(panel));
        const auto doubleClick = [&](int line) {
            // Scrolls the line into view and lets layout run, so the cell rectangle below is on
            // screen.
            grid->scrollToItem(grid->item(line, 2));
            QCoreApplication::processEvents();
            const QRect cell = grid->visualItemRect(grid->item(line, 2));
            // As a person does: the press that selects the line, then the second.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            // A lone double click event would not select the line first, so a single click
            // precedes it, as a user's first press would.
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        };
        QString edited;
        bool opened = false;
        // Looks for the dialog until it opens: the clicks themselves run the event loop.
        QTimer driver;
        driver.setInterval(10);
        connect(&driver, &QTimer::timeout, this, [&] {
            // Once the edit dialog is modal, the test records the area of the main window's
            // current row. Hiding the dialog then ends its modal loop, so the double click
            // returns.
            if (auto* d = qobject_cast<TfrmEditar*>(QApplication::activeModalWidget())) {
                driver.stop();
                opened = true;
                // Reading the main window's query shows that it moved to the line's row before
                // opening the editor.
                edited = m_main->query().asText(QStringLiteral("tx_aps"));
                d->hide();
            }
        });
        driver.start();
        doubleClick(colatina);
        driver.stop();
        QVERIFY(opened);
        QCOMPARE(edited, QStringLiteral("COLATINA"));
        QCOMPARE(m_prompter.calls(), QList<Call>{});

        // The main window moves on to February: the panel's January row is not in its grid.
        child<DateEdit>(m_main, "edtDataInicial")->setDate(QDate(2024, 2, 1));
        child<DateEdit>(m_main, "edtDataFinal")->setDate(QDate(2024, 2, 29));
        // Calls the selection handler directly to move the main window to February.
        m_main->btnSelecionarClick();
        opened = false;
        driver.start();
        doubleClick(colatina);
        driver.stop();
        // January's line is not among the main window's rows, so no editor opens. An information
        // box names the area and its period instead.
        QVERIFY(!opened);
        QCOMPARE(m_prompter.calls(),
                 (QList<Call>{{Kind::Inform,
                               forms::messages::conferenciaOutroPeriodo(
                                   QStringLiteral("COLATINA"), QStringLiteral("01/01/2024 a 31/01/2024"))}}));
    }

    // "Exportar CSV..." on the Histórico tab writes the shown area's every period, in the
    // period CSV's form, with every count.
    void historyCsvOfTheShownArea()
    {
        QTest::mouseClick(child<QPushButton>(m_main, "btnPainel"), Qt::LeftButton);
        TfrmPainel* panel = newestPanel(m_main.get());
        QVERIFY(panel);
        auto* areas = child<QComboBox>(panel, "cmbAps");
        // Picks COLOMBO explicitly, so the export holds its two periods.
        areas->setCurrentIndex(areas->findText(QStringLiteral("COLOMBO")));
        child<QTabWidget>(panel, "pgcPainel")->setCurrentIndex(1);
        QTemporaryDir dir;
        QString suggested;
        panel->askSavePath = [&](const QString&, const QString& path, const QString&) {
            suggested = path;
            return dir.filePath(QStringLiteral("colombo.csv"));
        };
        QTest::mouseClick(child<QPushButton>(panel, "btnExportarHistoricoCsv"), Qt::LeftButton);
        QCOMPARE(m_prompter.calls(), QList<Call>{});
        // The proposed name carries the history's area rather than a period.
        QVERIFY2(suggested.endsWith(QStringLiteral("/Histórico PGMQ COLOMBO.csv")), qPrintable(suggested));
        QFile file(dir.filePath(QStringLiteral("colombo.csv")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file starts with the UTF-8 byte order mark, which the next line strips before
        // decoding.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines =
            QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // The same header as the period's CSV, then January and February, oldest first.
        QCOMPARE(lines.value(0), PanelData::csvText({}, QLocale::system()).trimmed());
        // Header plus COLOMBO's two periods.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[1].startsWith(QStringLiteral("COLOMBO;01/01/2024;31/01/2024;")));
        QVERIFY(lines[2].startsWith(QStringLiteral("COLOMBO;01/02/2024;29/02/2024;")));
        // Every count as the server holds it, those the figures do not use too.
        const QStringList fields = lines[1].split(QLatin1Char(';'));
        const QStringList counts = PanelData::countColumns();
        for (int i = 0; i < counts.size(); ++i)
            QCOMPARE(fields[3 + i], serverValue(QStringLiteral("COLOMBO"), counts[i]).toString());
    }
};

// Creates the application object that widget tests need and runs every private slot in turn. The
// moc include is needed because the class with Q_OBJECT lives in this source file.
QTEST_MAIN(TestPainelIndicadores)
#include "TestPainelIndicadores.moc"
