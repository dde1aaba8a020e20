#pragma once

#include "report/PanelData.h"

#include <QDialog>
#include <QLocale>
#include <functional>

class HistoryChartView;
class PanelTableModel;
class Prompter;
class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTabWidget;
class QTableView;

namespace db {
class Connection;
}

// "Painel de Indicadores": every area of one period at a glance (tab Período: a grid and
// IRS and IREDC per area) and the history of one area (tab Histórico). Every figure comes
// from the report's own summary code. The window gets every row of the period and the
// first area's history before it is built, so a server that fails leaves nothing half
// drawn; picking another area reads its history through the command guard.
class TfrmPainel : public QDialog
{
    Q_OBJECT

public:
    TfrmPainel(db::Connection& connection, Prompter& prompter, QVector<PanelRow> periodRows,
               const QString& area, QVector<PanelRow> history, QWidget* parent = nullptr);

    static QString title() { return QStringLiteral("Painel de Indicadores"); }
    // Every period of `area`, oldest first; the data layer's errors pass through.
    static QVector<PanelRow> readHistory(db::Connection& connection, const QString& area);

    // Writes the panel as a PDF (with the history shown) or the period's rows as CSV, each
    // whole or not at all; failures are thrown.
    void savePdf(const QString& path) const;
    void exportCsv(const QString& path) const;
    // Asks where to save: a caption, the suggested path and the file filter; empty when the
    // user gives up. A file dialog unless replaced (tests answer it).
    std::function<QString(const QString& caption, const QString& path, const QString& filter)> askSavePath;

    const QVector<PanelRow>& periodRows() const;
    const QVector<PanelRow>& historyRows() const;
    QString historyArea() const;

private:
    void buildControls();
    void gridRowChanged();
    void areaChosen(int index);
    void showHistory(const QString& area, QVector<PanelRow> rows);
    void btnSalvarPdfClick();
    void btnExportarCsvClick();

    db::Connection& m_connection;
    Prompter& m_prompter;
    QLocale m_locale;
    QString m_area;
    QVector<PanelRow> m_initialHistory;

public:
    QTabWidget* pgcPainel = nullptr;
    QLabel* lblPeriodo = nullptr;
    QTableView* grdPeriodo = nullptr;
    PanelTableModel* periodModel = nullptr;
    QSortFilterProxyModel* periodSort = nullptr;
    QChartView* chtIrs = nullptr;
    QChartView* chtIredc = nullptr;
    QComboBox* cmbAps = nullptr;
    HistoryChartView* chtHistoricoIrs = nullptr;
    HistoryChartView* chtHistoricoIredc = nullptr;
    QTableView* grdHistorico = nullptr;
    PanelTableModel* historyModel = nullptr;
    QPushButton* btnSalvarPdf = nullptr;
    QPushButton* btnExportarCsv = nullptr;
    QPushButton* btnFechar = nullptr;
};
