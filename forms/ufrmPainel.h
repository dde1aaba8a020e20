#pragma once

#include "data/PanelData.h"
#include "data/PanelTrend.h"
#include "data/PeriodComparison.h"
#include "data/PublicationCheck.h"
#include "panel/Messages.h"

#include <QDialog>
#include <QLocale>
#include <functional>

class HistoryChartView;
class PanelTableModel;
class Prompter;
class QChartView;
class QComboBox;
class QDoubleSpinBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScreen;
class QSortFilterProxyModel;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QTableWidget;
class TrendTableModel;

namespace db {
class Connection;
}

// "Painel de Indicadores": every area of one period at a glance (tab Período: a grid with
// the totals last and, once given, each ratio's change against earlier periods; IRS and
// IREDC per area in the grid's order) and the history of one area (tab Histórico). Every
// figure comes from the report's own summary code. The window gets every row of the period before it is
// built, so a server that fails leaves nothing half drawn. An area's history (every period
// of it, which can be many thousands) is read only when it is to be seen: when the
// Histórico tab is shown, when another area is picked while it shows, or when the PDF that
// prints it is saved. The tab says so while it reads; a failed read goes to the error box
// and leaves the last history shown or, with none yet, a message in its place. The
// history's two charts are built when its tab is first shown: many openings never show
// it, and building them was nearly a third of building the window.
class TfrmPainel : public QDialog
{
    Q_OBJECT

public:
    TfrmPainel(db::Connection& connection, Prompter& prompter, QVector<PanelRow> periodRows,
               const QString& area, QWidget* parent = nullptr);

    static QString title() { return panel::messages::painelIndicadores(); }
    // Writes the panel as a PDF (with the history of the area in the combo, read first if
    // it is not the one shown) or the period's rows as CSV, each whole or not at all;
    // failures are thrown.
    void savePdf(const QString& path);
    void exportCsv(const QString& path) const;
    // The history of the area in the combo (every period, every count) as CSV, in the
    // period CSV's form; read from the server when written. Failures are thrown.
    void exportHistoryCsv(const QString& path);
    // Asks where to save: a caption, the suggested path and the file filter; empty when the
    // user gives up. A file dialog unless replaced (tests answer it).
    std::function<QString(const QString& caption, const QString& path, const QString& filter)> askSavePath;

    // The period's areas against the previous period and the one of a year before: each ratio
    // of the grid gets its two changes beside it. Given by whoever read the period.
    void setComparison(PeriodComparison comparison);

    [[nodiscard]] const QVector<PanelRow>& periodRows() const;
    // The areas in the grid's order, as the charts show them; the totals left out.
    [[nodiscard]] QVector<PanelRow> sortedPeriodRows() const;
    // The history shown and its area; empty before any was read.
    [[nodiscard]] const QVector<PanelRow>& historyRows() const;
    [[nodiscard]] QString historyArea() const;
    // The trend shown on the Tendência tab; empty before that tab was first shown.
    [[nodiscard]] const PanelTrend& trend() const;
    // The findings listed on the Conferência tab; empty before that tab was first shown.
    [[nodiscard]] const QVector<PublicationFinding>& findings() const { return m_findings; }

signals:
    // A finding's line was double-clicked: the main window opens that area's row of the
    // period in its edit dialog.
    void editRequested(const QString& area, const QDate& inicio, const QDate& termino);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildHistoryCharts();
    void fitScreen(const QScreen* screen);
    void gridRowChanged();
    void updatePeriodCharts();
    void areaChosen(int index);
    void tabChanged(int index);
    // Reads the history of the area in the combo unless it is the one shown, saying so in
    // the tab while it reads; failures are thrown, with the tab left as described above.
    void loadHistory();
    void showHistory(const QString& area, QVector<PanelRow> rows);
    void btnSalvarPdfClick();
    void btnExportarCsvClick();
    void btnExportarHistoricoCsvClick();
    // Tendência: built with the other tabs, read when first shown (all areas over the last
    // periods up to this one: a read the panel's opening should not wait for).
    void buildTrendTab();
    void loadTrend();
    void showTrend();
    void trendSelectionChanged();
    // Conferência: read when first shown and when asked again (after an edit, say): the
    // period's rows as the server holds them now, and the period before it.
    void buildCheckTab();
    void loadCheck(bool again);
    void showCheck();
    void checkLineActivated(int line);

    db::Connection& m_connection;
    Prompter& m_prompter;
    QLocale m_locale;
    QString m_area; // of the history shown; empty before the first

    // Controls; tests find them by their object names.
    QTabWidget* pgcPainel = nullptr;
    QLabel* lblPeriodo = nullptr;
    QTableView* grdPeriodo = nullptr;
    PanelTableModel* periodModel = nullptr;
    QSortFilterProxyModel* periodSort = nullptr;
    QChartView* chtIrs = nullptr;
    QChartView* chtIredc = nullptr;
    QLabel* lblSemAssinantes = nullptr; // the areas the charts leave out
    QComboBox* cmbAps = nullptr;
    QStackedWidget* stkHistorico = nullptr; // the message page, then the charts and table
    QLabel* lblHistorico = nullptr;
    QHBoxLayout* historyLines = nullptr;
    HistoryChartView* chtHistoricoIrs = nullptr; // both built when the tab is first shown
    HistoryChartView* chtHistoricoIredc = nullptr;
    QTableView* grdHistorico = nullptr;
    PanelTableModel* historyModel = nullptr;
    QPushButton* btnSalvarPdf = nullptr;
    QPushButton* btnExportarCsv = nullptr;
    QPushButton* btnFechar = nullptr;
    QPushButton* btnExportarHistoricoCsv = nullptr; // on the Histórico tab

    QWidget* tabTendencia = nullptr;
    QComboBox* cmbTendenciaIndicador = nullptr;
    QComboBox* cmbTendenciaPeriodos = nullptr;
    QStackedWidget* stkTendencia = nullptr; // the message page, then the grid and chart
    QLabel* lblTendencia = nullptr;
    QLabel* lblTendenciaPeriodos = nullptr;
    QTableView* grdTendencia = nullptr;
    TrendTableModel* trendModel = nullptr;
    QChartView* chtTendencia = nullptr;
    std::optional<PanelTrend> m_trend; // the longer trend, once read

    QWidget* tabConferencia = nullptr;
    QDoubleSpinBox* spnConferenciaFator = nullptr;
    QPushButton* btnConferir = nullptr;
    QLabel* lblConferencia = nullptr;
    QTableWidget* grdConferencia = nullptr;
    bool m_checkRead = false;
    QVector<PanelRow> m_checkRows;     // the period as last read for the check
    QVector<PanelRow> m_checkPrevious; // the period before it
    QVector<PublicationFinding> m_findings;
};
