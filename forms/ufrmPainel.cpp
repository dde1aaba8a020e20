/*
 * Builds the indicator panel as four tabs (the period's grid with per-area bar charts, one area's
 * history, a trend across periods, and a publication check) over a row of save and close buttons.
 * The period's rows arrive in the constructor and fill the grid's model before any control is
 * made, because building the controls reads them. The other three tabs read from the connection
 * only when tabChanged makes them current. Each tab keeps what it read (m_area, m_trend,
 * m_checkRead) and skips a second read, and each shows a message in place of its content while
 * reading. A loader that fails sets its message and rethrows to runGuarded, which is given the
 * prompter.
 */
#include "forms/ufrmPainel.h"

#include "core/AppError.h"
#include "core/CommandGuard.h"
#include "data/Messages.h"
#include "forms/Messages.h"
#include "panel/HistoryChartView.h"
#include "panel/PanelCharts.h"
#include "panel/PanelDocument.h"
#include "panel/PanelTableModel.h"
#include "panel/TrendTableModel.h"
#include "report/ExportFileName.h"
#include "widgets/DeletionGuard.h"
#include "widgets/NamedControls.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The documents folder and "Painel PGMQ 2024-03.csv" for the period's rows.
QString defaultPath(const QVector<PanelRow>& rows, const QString& extension)
{
    // QVector::value returns a default-constructed PanelRow when the period has no rows, so a name
    // is still built, from that row's dates.
    const PanelRow first = rows.value(0);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(
            exportFileName(forms::messages::painelArquivo(), {}, first.inicio, first.termino, extension));
}

// Every grid built here is read-only and selects one whole row at a time. Its columns fit their
// contents.
QTableView* makeGrid(const QString& name, QAbstractItemModel* model, QWidget* parent)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    // The rows are the font's line height plus 6 pixels, so a 16-pixel font gives 22-pixel rows.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->setAlternatingRowColors(true);
    return grid;
}

// Both period charts and the trend chart are made here, each kept at least 260 pixels tall.
QChartView* makeChartView(const QString& name, QChart* chart, QWidget* parent)
{
    auto* view = new QChartView(chart, parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(260);
    return view;
}

} // namespace

// Order matters here. The model gets the rows before buildControls, which reads them for the
// caption, the combo's items and the charts. The combo and the grid's selection are set before any
// signal is connected, so opening the window calls neither areaChosen nor gridRowChanged and reads
// no history.
TfrmPainel::TfrmPainel(db::Connection& connection, Prompter& prompter, QVector<PanelRow> periodRows,
                       const QString& area, QWidget* parent)
    : QDialog(parent), m_connection(connection), m_prompter(prompter), m_locale(QLocale::system())
{
    setObjectName(QStringLiteral("frmPainel"));
    // An empty period gives an empty period text in the caption.
    setWindowTitle(forms::messages::painelTitulo(
        title(), periodRows.isEmpty() ? QString() : PanelData::periodText(periodRows.first(), m_locale)));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The main window replaces the panel whenever its button is pressed, even while a file
    // dialog or an error box of the panel is open.
    new DeletionGuard(this);
    // The default asks through a save-file dialog parented to the panel. Callers may assign
    // another function.
    askSavePath = [this](const QString& caption, const QString& path, const QString& filter) {
        return QFileDialog::getSaveFileName(this, caption, path, filter);
    };
    periodModel = new PanelTableModel(m_locale, PanelTableModel::Label::Area, this);
    periodModel->setRows(std::move(periodRows));
    buildControls();
    // findText gives -1 when the area is not in the period. The combo is then left with no current
    // item, and loadHistory later returns at once on its empty text.
    cmbAps->setCurrentIndex(cmbAps->findText(area));
    // Highlight the area of the history in the grid.
    for (int r = 0; r < periodSort->rowCount(); ++r) {
        if (periodSort->index(r, PanelTableModel::Aps).data().toString() == area) {
            grdPeriodo->selectRow(r);
            break;
        }
    }
    connect(grdPeriodo->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmPainel::gridRowChanged);
    connect(cmbAps, &QComboBox::currentIndexChanged, this, &TfrmPainel::areaChosen);
    connect(pgcPainel, &QTabWidget::currentChanged, this, &TfrmPainel::tabChanged);
    // A panel without a parent is placed on the primary screen.
    fitScreen(parent ? parent->screen() : QGuiApplication::primaryScreen());
}

// For example, on a screen with 1366×728 free, the bound is 1350×680, which gives a size of
// 1100×680. The window is then moved to x = 125 and y = 0 within the free area.
void TfrmPainel::fitScreen(const QScreen* screen)
{
    // The size it was laid out for where the screen has room; otherwise the screen's free
    // area less a window manager's frame (not known before the window is shown), so that
    // the buttons at the bottom stay on the screen.
    QSize size(1100, 760);
    if (!screen) {
        resize(size);
        return;
    }
    const QRect room = screen->availableGeometry();
    const QSize frame(16, 48);
    // expandedTo comes last, so the minimum size hint wins over the screen. On a very small screen
    // the window can be larger than the free area rather than squeeze its controls.
    size = size.boundedTo(room.size() - frame).expandedTo(minimumSizeHint());
    resize(size);
    move(room.x() + std::max(0, (room.width() - size.width() - frame.width()) / 2),
         room.y() + std::max(0, (room.height() - size.height() - frame.height()) / 2));
}

// These rows are in the order they were given, not the grid's order.
const QVector<PanelRow>& TfrmPainel::periodRows() const
{
    return periodModel->rows();
}

// Each visible row of the proxy is mapped back to its source row. The model's total rows are
// skipped, so the result follows whatever column the grid is sorted by.
QVector<PanelRow> TfrmPainel::sortedPeriodRows() const
{
    QVector<PanelRow> sorted;
    sorted.reserve(periodModel->rows().size());
    for (int r = 0; r < periodSort->rowCount(); ++r) {
        const int source = periodSort->mapToSource(periodSort->index(r, 0)).row();
        if (!periodModel->isTotal(source))
            sorted << periodModel->rows()[source];
    }
    return sorted;
}

void TfrmPainel::updatePeriodCharts()
{
    const QVector<PanelRow> sorted = sortedPeriodRows();
    // Both bar charts are rebuilt from scratch. This runs on each layoutChanged of the proxy,
    // which is each re-sort.
    for (QChartView* view : {chtIrs, chtIredc}) {
        const auto indicator = view == chtIrs ? panelCharts::Indicator::Irs : panelCharts::Indicator::Iredc;
        // The view gives up the chart it replaces.
        QChart* old = view->chart();
        view->setChart(panelCharts::perArea(indicator, sorted, m_locale));
        // The old chart can only be deleted once the view no longer holds it. Deleted before
        // setChart, it would leave the view pointing at a freed chart.
        delete old;
    }
}

// Only the header's visual order changes; the model's column numbers stay as the model gives them.
// A change column that the model does not have (changeColumn < 0) is skipped.
void TfrmPainel::setComparison(PeriodComparison comparison)
{
    periodModel->setComparison(std::move(comparison));
    // The model adds the changes after its other columns; the grid shows each ratio's two
    // beside its place against the target.
    QHeaderView* header = grdPeriodo->horizontalHeader();
    for (const pgmq::IndicatorId ratio : PanelData::ratios()) {
        const int target =
            ratio == pgmq::IndicatorId::Irs ? PanelTableModel::IrsMeta : PanelTableModel::IredcMeta;
        // Each move goes one past the last, so both changes land right after the target column in
        // the order Previous, YearBefore. With IrsMeta shown at 5, they become 6 and 7.
        int after = header->visualIndex(target);
        for (const auto against :
             {PeriodComparison::Against::Previous, PeriodComparison::Against::YearBefore}) {
            const int column = periodModel->changeColumn(ratio, against);
            if (column >= 0)
                header->moveSection(header->visualIndex(column), ++after);
        }
    }
}

const QVector<PanelRow>& TfrmPainel::historyRows() const
{
    return historyModel->rows();
}

QString TfrmPainel::historyArea() const
{
    return m_area;
}

// The tabs are added in the order Período, Histórico, Tendência, Conferência, then the bottom
// buttons. periodModel must already be set.
void TfrmPainel::buildControls()
{
    pgcPainel = new QTabWidget(this);
    pgcPainel->setObjectName(QStringLiteral("pgcPainel"));

    // Período: the grid, the two charts beneath.
    auto* periodo = new QWidget(pgcPainel);
    const QVector<PanelRow>& rows = periodModel->rows();
    lblPeriodo = new QLabel(PanelData::periodLine(rows, m_locale), periodo);
    lblPeriodo->setObjectName(QStringLiteral("lblPeriodo"));
    // The proxy sorts by the model's SortRole values rather than by the displayed text.
    periodSort = new PanelSortModel(this);
    periodSort->setSourceModel(periodModel);
    periodSort->setSortRole(PanelTableModel::SortRole);
    grdPeriodo = makeGrid(QStringLiteral("grdPeriodo"), periodSort, periodo);
    // Enabling sorting sorts by the header's indicator: set first, the grid is sorted once.
    grdPeriodo->horizontalHeader()->setSortIndicator(PanelTableModel::Aps, Qt::AscendingOrder);
    grdPeriodo->setSortingEnabled(true);
    // The bars in the grid's order, whichever column it is sorted by.
    const QVector<PanelRow> sorted = sortedPeriodRows();
    chtIrs = makeChartView(QStringLiteral("chtIrs"),
                           panelCharts::perArea(panelCharts::Indicator::Irs, sorted, m_locale), periodo);
    chtIredc = makeChartView(QStringLiteral("chtIredc"),
                             panelCharts::perArea(panelCharts::Indicator::Iredc, sorted, m_locale), periodo);
    // Each re-sort of the grid redraws the bars in the new order.
    connect(periodSort, &QAbstractItemModel::layoutChanged, this, &TfrmPainel::updatePeriodCharts);
    auto* charts = new QHBoxLayout;
    charts->addWidget(chtIrs);
    charts->addWidget(chtIredc);
    // The charts have a bar for each area with figures: those without are named beneath.
    const QStringList without = PanelData::withoutSubscribers(rows);
    lblSemAssinantes =
        new QLabel(data::messages::semAssinantesLista(without.join(QStringLiteral(", "))), periodo);
    lblSemAssinantes->setObjectName(QStringLiteral("lblSemAssinantes"));
    lblSemAssinantes->setWordWrap(true);
    // The label is hidden when every area has figures.
    lblSemAssinantes->setVisible(!without.isEmpty());
    auto* periodoLayout = new QVBoxLayout(periodo);
    periodoLayout->addWidget(lblPeriodo);
    periodoLayout->addWidget(grdPeriodo, 1);
    periodoLayout->addLayout(charts, 1);
    periodoLayout->addWidget(lblSemAssinantes);
    pgcPainel->addTab(periodo, forms::messages::painelAbaPeriodo());

    // Histórico: the area, its two lines, the table of every period.
    auto* historico = new QWidget(pgcPainel);
    auto* apsLabel = new QLabel(forms::messages::painelAps(), historico);
    cmbAps = new QComboBox(historico);
    cmbAps->setObjectName(QStringLiteral("cmbAps"));
    // The combo lists one item for each period row, in the rows' order. The history can be read
    // only for these areas.
    for (const PanelRow& row : rows)
        cmbAps->addItem(row.aps);
    apsLabel->setBuddy(cmbAps);
    historyModel = new PanelTableModel(m_locale, PanelTableModel::Label::Period, this);
    auto* areaRow = new QHBoxLayout;
    areaRow->addWidget(apsLabel);
    areaRow->addWidget(cmbAps);
    areaRow->addStretch(1);
    btnExportarHistoricoCsv = namedButton(QStringLiteral("btnExportarHistoricoCsv"),
                                          forms::messages::painelExportarCsv(), historico);
    connect(btnExportarHistoricoCsv, &QPushButton::clicked, this, &TfrmPainel::btnExportarHistoricoCsvClick);
    btnExportarHistoricoCsv->setToolTip(forms::messages::exportarHistoricoDica());
    pressOnEnter(btnExportarHistoricoCsv);
    areaRow->addWidget(btnExportarHistoricoCsv);
    // Page 0 says what is happening while there is no history to show; page 1 shows it.
    stkHistorico = new QStackedWidget(historico);
    stkHistorico->setObjectName(QStringLiteral("stkHistorico"));
    lblHistorico = new QLabel(stkHistorico);
    lblHistorico->setObjectName(QStringLiteral("lblHistorico"));
    lblHistorico->setAlignment(Qt::AlignCenter);
    lblHistorico->setWordWrap(true);
    stkHistorico->addWidget(lblHistorico);
    auto* shown = new QWidget(stkHistorico);
    grdHistorico = makeGrid(QStringLiteral("grdHistorico"), historyModel, shown);
    historyLines = new QHBoxLayout; // the charts, once the tab is shown
    auto* shownLayout = new QVBoxLayout(shown);
    shownLayout->setContentsMargins(0, 0, 0, 0);
    shownLayout->addLayout(historyLines, 3);
    shownLayout->addWidget(grdHistorico, 2);
    stkHistorico->addWidget(shown);
    auto* historicoLayout = new QVBoxLayout(historico);
    historicoLayout->addLayout(areaRow);
    historicoLayout->addWidget(stkHistorico, 1);
    pgcPainel->addTab(historico, forms::messages::painelAbaHistorico());
    // The filter watches the history page for its first Show; eventFilter then builds the charts
    // and removes it.
    historico->installEventFilter(this);
    buildTrendTab();
    buildCheckTab();

    btnSalvarPdf = namedButton(QStringLiteral("btnSalvarPdf"), forms::messages::painelSalvarPdf(), this);
    connect(btnSalvarPdf, &QPushButton::clicked, this, &TfrmPainel::btnSalvarPdfClick);
    btnExportarCsv =
        namedButton(QStringLiteral("btnExportarCsv"), forms::messages::painelExportarCsv(), this);
    connect(btnExportarCsv, &QPushButton::clicked, this, &TfrmPainel::btnExportarCsvClick);
    btnFechar = namedButton(QStringLiteral("btnFechar"), forms::messages::painelFechar(), this);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
    // No default button here: Enter presses the button that has the focus, and only that.
    for (QPushButton* b : {btnSalvarPdf, btnExportarCsv, btnFechar})
        pressOnEnter(b);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSalvarPdf);
    buttons->addWidget(btnExportarCsv);
    buttons->addStretch(1);
    buttons->addWidget(btnFechar);

    auto* main = new QVBoxLayout(this);
    main->addWidget(pgcPainel, 1);
    main->addLayout(buttons);
}

// Every event, including the one handled, is still passed on to QDialog.
bool TfrmPainel::eventFilter(QObject* watched, QEvent* event)
{
    // The tab's page is shown before the tab's change is told, so the charts are there
    // for the history that change reads.
    if (event->type() == QEvent::Show && watched == stkHistorico->parentWidget()) {
        // The filter is removed on the first Show, so the charts are built once even if the page
        // is shown again.
        watched->removeEventFilter(this);
        buildHistoryCharts();
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPainel::buildHistoryCharts()
{
    // The page is the widget that owns historyLines, where the charts go above the table.
    QWidget* page = historyLines->parentWidget();
    chtHistoricoIrs = new HistoryChartView(panelCharts::Indicator::Irs, m_locale, page);
    chtHistoricoIrs->setObjectName(QStringLiteral("chtHistoricoIrs"));
    chtHistoricoIredc = new HistoryChartView(panelCharts::Indicator::Iredc, m_locale, page);
    chtHistoricoIredc->setObjectName(QStringLiteral("chtHistoricoIredc"));
    for (HistoryChartView* chart : {chtHistoricoIrs, chtHistoricoIredc}) {
        historyLines->addWidget(chart);
        // A history saved in a PDF before the tab was shown is drawn now.
        if (!historyRows().isEmpty())
            chart->setRows(historyRows());
        // Added to a page that may be on the screen already: a layout would show them
        // only once the event loop runs again.
        chart->show();
    }
}

// The grid's current row is a proxy row, so the area is read through periodSort. An area missing
// from the combo leaves it unchanged. A change of item reaches areaChosen, which reads only while
// the Histórico tab is current.
void TfrmPainel::gridRowChanged()
{
    const QModelIndex current = grdPeriodo->currentIndex();
    if (!current.isValid())
        return;
    const QString area = periodSort->index(current.row(), PanelTableModel::Aps).data().toString();
    const int index = cmbAps->findText(area);
    if (index >= 0)
        cmbAps->setCurrentIndex(index);
}

// The Busy guard is held for the whole slot, including any message that runGuarded shows.
void TfrmPainel::areaChosen(int)
{
    const DeletionGuard::Busy busy(this);
    // Away from its tab the history waits until it is shown.
    if (pgcPainel->currentWidget() == stkHistorico->parentWidget())
        runGuarded(m_prompter, [this] { loadHistory(); });
}

// Each loader skips its read when its data is already held, so only the first visit to a tab
// reads. The check passes false, so it is not read again on later visits.
void TfrmPainel::tabChanged(int)
{
    const DeletionGuard::Busy busy(this);
    if (pgcPainel->currentWidget() == stkHistorico->parentWidget())
        runGuarded(m_prompter, [this] { loadHistory(); });
    if (pgcPainel->currentWidget() == tabTendencia)
        runGuarded(m_prompter, [this] { loadTrend(); });
    if (pgcPainel->currentWidget() == tabConferencia)
        runGuarded(m_prompter, [this] { loadCheck(false); });
}

// The early return keeps repeated tab changes and savePdf from rereading the area already shown.
void TfrmPainel::loadHistory()
{
    const QString area = cmbAps->currentText();
    if (area.isEmpty() || area == m_area)
        return;
    // Painted now: the read holds this thread until the last period has arrived. A pick
    // from the combo's list comes before the list closes; closed first, the window under
    // it is painted too instead of keeping the list's image for as long as the read takes.
    cmbAps->hidePopup();
    lblHistorico->setText(forms::messages::lendoHistorico(area));
    stkHistorico->setCurrentIndex(0);
    // repaint paints at once; an update would not reach the screen until readHistory returns.
    repaint();
    QVector<PanelRow> rows;
    try {
        rows = PanelData::readHistory(m_connection, area);
    } catch (const AppError&) {
        // After a first failure, page 0 keeps the not-read message. After a later failure, the
        // combo is put back to the area shown, with its signals blocked so that areaChosen does
        // not start another read. m_area is unchanged, so picking the failed area again tries
        // again.
        if (m_area.isEmpty()) {
            lblHistorico->setText(forms::messages::historicoNaoLido(area));
        } else {
            // The history shown is still the last area's: the combo says so too.
            const QSignalBlocker blocker(cmbAps);
            cmbAps->setCurrentIndex(cmbAps->findText(m_area));
            stkHistorico->setCurrentIndex(1);
        }
        throw;
    }
    // m_area changes only after a successful read.
    showHistory(area, std::move(rows));
    stkHistorico->setCurrentIndex(1);
}

// The charts get a copy of the rows before the rows are moved into the model.
void TfrmPainel::showHistory(const QString& area, QVector<PanelRow> rows)
{
    m_area = area;
    // Before its tab is first shown there are no charts yet; they take the rows when built.
    if (chtHistoricoIrs) {
        chtHistoricoIrs->setRows(rows);
        chtHistoricoIredc->setRows(rows);
    }
    historyModel->setRows(std::move(rows));
}

// If reading the history throws, no PDF is written. With an empty combo the PDF gets whatever
// history is held, possibly none.
void TfrmPainel::savePdf(const QString& path)
{
    loadHistory();
    PanelDocument(periodRows(), m_area, historyRows(), m_locale).writePdf(path);
}

// The rows are written in their given order, not the grid's.
void TfrmPainel::exportCsv(const QString& path) const
{
    PanelData::writeCsv(periodRows(), m_locale, path);
}

// The history is read from the server on each export, whatever history is shown. The combo's area
// is used even if the tab has not read it.
void TfrmPainel::exportHistoryCsv(const QString& path)
{
    PanelData::writeCsv(PanelData::readHistoryForCsv(m_connection, cmbAps->currentText(), {}, {}), m_locale,
                        path);
}

// askSavePath runs outside runGuarded. An empty answer writes nothing.
void TfrmPainel::btnSalvarPdfClick()
{
    const DeletionGuard::Busy busy(this);
    const QString path =
        askSavePath(forms::messages::painelSalvarPdf(), defaultPath(periodRows(), QStringLiteral("pdf")),
                    forms::messages::filtroPdf());
    if (!path.isEmpty())
        runGuarded(m_prompter, [&] { savePdf(path); });
}

void TfrmPainel::btnExportarCsvClick()
{
    const DeletionGuard::Busy busy(this);
    const QString path =
        askSavePath(forms::messages::painelExportarCsv(), defaultPath(periodRows(), QStringLiteral("csv")),
                    forms::messages::filtroCsv());
    if (!path.isEmpty())
        runGuarded(m_prompter, [&] { exportCsv(path); });
}

const PanelTrend& TfrmPainel::trend() const
{
    return trendModel->trend();
}

// Each indicator item carries its IndicatorId as an int, and each period item carries its count.
// The first item of each combo is current at the start.
void TfrmPainel::buildTrendTab()
{
    tabTendencia = new QWidget(pgcPainel);
    tabTendencia->setObjectName(QStringLiteral("tabTendencia"));
    auto* indicatorLabel = new QLabel(forms::messages::tendenciaIndicador(), tabTendencia);
    cmbTendenciaIndicador = new QComboBox(tabTendencia);
    cmbTendenciaIndicador->setObjectName(QStringLiteral("cmbTendenciaIndicador"));
    for (const pgmq::IndicatorId ratio : PanelData::ratios())
        cmbTendenciaIndicador->addItem(pgmq::indicator(ratio).name.toString(), static_cast<int>(ratio));
    indicatorLabel->setBuddy(cmbTendenciaIndicador);
    auto* periodsLabel = new QLabel(forms::messages::tendenciaPeriodos(), tabTendencia);
    cmbTendenciaPeriodos = new QComboBox(tabTendencia);
    cmbTendenciaPeriodos->setObjectName(QStringLiteral("cmbTendenciaPeriodos"));
    for (const int count : {PanelTrend::shortCount, PanelTrend::longCount})
        cmbTendenciaPeriodos->addItem(forms::messages::tendenciaUltimos(count), count);
    periodsLabel->setBuddy(cmbTendenciaPeriodos);
    lblTendenciaPeriodos = new QLabel(tabTendencia);
    lblTendenciaPeriodos->setObjectName(QStringLiteral("lblTendenciaPeriodos"));
    auto* choices = new QHBoxLayout;
    choices->addWidget(indicatorLabel);
    choices->addWidget(cmbTendenciaIndicador);
    choices->addSpacing(12);
    choices->addWidget(periodsLabel);
    choices->addWidget(cmbTendenciaPeriodos);
    choices->addSpacing(12);
    choices->addWidget(lblTendenciaPeriodos);
    choices->addStretch(1);

    // Page 0 says what is happening while there is no trend to show; page 1 shows it.
    stkTendencia = new QStackedWidget(tabTendencia);
    stkTendencia->setObjectName(QStringLiteral("stkTendencia"));
    lblTendencia = new QLabel(stkTendencia);
    lblTendencia->setObjectName(QStringLiteral("lblTendencia"));
    lblTendencia->setAlignment(Qt::AlignCenter);
    lblTendencia->setWordWrap(true);
    stkTendencia->addWidget(lblTendencia);
    auto* shown = new QWidget(stkTendencia);
    trendModel = new TrendTableModel(m_locale, this);
    grdTendencia = makeGrid(QStringLiteral("grdTendencia"), trendModel, shown);
    // Several areas may be chosen at once: a line each.
    grdTendencia->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdTendencia->setAlternatingRowColors(false);
    // The chart starts from the model's trend with no area selected; a later trendSelectionChanged
    // replaces it.
    chtTendencia =
        makeChartView(QStringLiteral("chtTendencia"),
                      trendLines(trendModel->indicator(), trendModel->trend(), {}, m_locale), shown);
    auto* shownLayout = new QVBoxLayout(shown);
    shownLayout->setContentsMargins(0, 0, 0, 0);
    shownLayout->addWidget(grdTendencia, 3);
    shownLayout->addWidget(chtTendencia, 2);
    stkTendencia->addWidget(shown);
    auto* layout = new QVBoxLayout(tabTendencia);
    layout->addLayout(choices);
    layout->addWidget(stkTendencia, 1);
    pgcPainel->addTab(tabTendencia, forms::messages::painelAbaTendencia());

    // Changing the indicator redraws the chart for the same selection without reading.
    connect(cmbTendenciaIndicador, &QComboBox::currentIndexChanged, this, [this] {
        trendModel->setIndicator(
            static_cast<pgmq::IndicatorId>(cmbTendenciaIndicador->currentData().toInt()));
        trendSelectionChanged();
    });
    // Changing the count reslices the trend already held; before the first read, showTrend returns
    // at once.
    connect(cmbTendenciaPeriodos, &QComboBox::currentIndexChanged, this, &TfrmPainel::showTrend);
    connect(grdTendencia->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmPainel::trendSelectionChanged);
}

// m_trend doubles as the read-once flag. A period with no rows gets an empty trend and no read.
void TfrmPainel::loadTrend()
{
    if (m_trend)
        return;
    if (periodRows().isEmpty()) {
        m_trend = PanelTrend();
        showTrend();
        return;
    }
    lblTendencia->setText(forms::messages::lendoTendencia());
    stkTendencia->setCurrentIndex(0);
    repaint();
    // The trend runs up to the first period row's dates, covering up to longCount periods.
    const PanelRow& shown = periodRows().first();
    try {
        // The longer trend is read once; the shorter is its latest periods.
        m_trend = PanelTrend::read(m_connection, {shown.inicio, shown.termino}, PanelTrend::longCount);
    } catch (const AppError&) {
        // m_trend stays empty, so showing the tab again retries the read.
        lblTendencia->setText(forms::messages::tendenciaNaoLida());
        throw;
    }
    showTrend();
}

// The combo's count selects a slice of the held trend. With count 12 and only 7 periods found, the
// label reports 7 of 12; when enough periods are found, it is cleared.
void TfrmPainel::showTrend()
{
    if (!m_trend)
        return;
    const int count = cmbTendenciaPeriodos->currentData().toInt();
    trendModel->setTrend(count >= PanelTrend::longCount ? *m_trend
                                                        : PanelTrend::fromRows(m_trend->rows(), count));
    const auto found = static_cast<int>(trendModel->trend().periods().size());
    lblTendenciaPeriodos->setText(found < count ? forms::messages::tendenciaMenosPeriodos(found, count)
                                                : QString());
    grdTendencia->resizeColumnsToContents();
    stkTendencia->setCurrentIndex(1);
    trendSelectionChanged();
}

// The selected rows are model rows, since this grid has no proxy. They are sorted so the lines
// follow the grid's order rather than the order of the clicks. The old chart is deleted only after
// the view lets it go.
void TfrmPainel::trendSelectionChanged()
{
    QList<int> areas;
    for (const QModelIndex& index : grdTendencia->selectionModel()->selectedRows())
        areas << index.row();
    std::sort(areas.begin(), areas.end());
    QChart* old = chtTendencia->chart();
    chtTendencia->setChart(trendLines(trendModel->indicator(), trendModel->trend(), areas, m_locale));
    delete old;
}

// The factor runs from 1.1 to 100 in steps of 0.5 with one decimal. Moving it only recomputes the
// findings from the rows held; btnConferir rereads (again = true).
void TfrmPainel::buildCheckTab()
{
    tabConferencia = new QWidget(pgcPainel);
    tabConferencia->setObjectName(QStringLiteral("tabConferencia"));
    auto* factorLabel = new QLabel(forms::messages::conferenciaFator(), tabConferencia);
    spnConferenciaFator = new QDoubleSpinBox(tabConferencia);
    spnConferenciaFator->setObjectName(QStringLiteral("spnConferenciaFator"));
    spnConferenciaFator->setLocale(m_locale);
    spnConferenciaFator->setDecimals(1);
    spnConferenciaFator->setRange(1.1, 100);
    spnConferenciaFator->setSingleStep(0.5);
    spnConferenciaFator->setValue(PublicationCheck::defaultFactor);
    spnConferenciaFator->setSuffix(QStringLiteral("×"));
    factorLabel->setBuddy(spnConferenciaFator);
    btnConferir =
        namedButton(QStringLiteral("btnConferir"), forms::messages::conferenciaDeNovo(), tabConferencia);
    pressOnEnter(btnConferir);
    lblConferencia = new QLabel(tabConferencia);
    lblConferencia->setObjectName(QStringLiteral("lblConferencia"));
    lblConferencia->setWordWrap(true);
    auto* choices = new QHBoxLayout;
    choices->addWidget(factorLabel);
    choices->addWidget(spnConferenciaFator);
    choices->addWidget(btnConferir);
    choices->addSpacing(12);
    choices->addWidget(lblConferencia, 1);

    // There are three columns: area, field and reason. The last stretches to the window's width.
    grdConferencia = new QTableWidget(0, 3, tabConferencia);
    grdConferencia->setObjectName(QStringLiteral("grdConferencia"));
    grdConferencia->setHorizontalHeaderLabels({panel::messages::apsTitulo(),
                                               forms::messages::conferenciaCampo(),
                                               forms::messages::conferenciaMotivo()});
    grdConferencia->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdConferencia->setSelectionMode(QAbstractItemView::SingleSelection);
    grdConferencia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdConferencia->verticalHeader()->hide();
    grdConferencia->verticalHeader()->setDefaultSectionSize(grdConferencia->fontMetrics().height() + 6);
    grdConferencia->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grdConferencia->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    grdConferencia->horizontalHeader()->setStretchLastSection(true);
    grdConferencia->setAlternatingRowColors(true);
    grdConferencia->setToolTip(forms::messages::conferenciaDica());

    auto* layout = new QVBoxLayout(tabConferencia);
    layout->addLayout(choices);
    layout->addWidget(grdConferencia, 1);
    pgcPainel->addTab(tabConferencia, forms::messages::painelAbaConferencia());

    connect(spnConferenciaFator, &QDoubleSpinBox::valueChanged, this, &TfrmPainel::showCheck);
    connect(btnConferir, &QPushButton::clicked, this, [this] {
        const DeletionGuard::Busy busy(this);
        runGuarded(m_prompter, [this] { loadCheck(true); });
    });
    connect(grdConferencia, &QTableWidget::cellDoubleClicked, this,
            [this](int line, int) { checkLineActivated(line); });
}

// Without period rows nothing is read. Otherwise a read happens on the first call or whenever
// again is true.
void TfrmPainel::loadCheck(bool again)
{
    if ((m_checkRead && !again) || periodRows().isEmpty())
        return;
    lblConferencia->setText(forms::messages::lendoConferencia());
    repaint();
    const PanelRow& shown = periodRows().first();
    try {
        QVector<PanelRow> rows = PublicationCheck::readPeriod(m_connection, shown.inicio, shown.termino);
        const PeriodDates before = PublicationCheck::previousPeriod(m_connection, shown.inicio);
        // An invalid previous start means no earlier period, and the check is then given no
        // previous rows.
        m_checkPrevious = before.inicio.isValid()
                              ? PublicationCheck::readPeriod(m_connection, before.inicio, before.termino)
                              : QVector<PanelRow>();
        // Both vectors change only after every read succeeded, so a failure leaves the last
        // check's rows and m_checkRead as they were.
        m_checkRows = std::move(rows);
    } catch (const AppError&) {
        lblConferencia->setText(forms::messages::conferenciaNaoLida());
        throw;
    }
    m_checkRead = true;
    showCheck();
}

// The findings are recomputed from the held rows on each call. setRowCount fits the table to them
// and every cell is replaced. A finding with no area gets the period-level label.
void TfrmPainel::showCheck()
{
    if (!m_checkRead)
        return;
    m_findings = PublicationCheck::check(m_checkRows, m_checkPrevious, spnConferenciaFator->value());
    grdConferencia->setRowCount(static_cast<int>(m_findings.size()));
    for (int i = 0; i < m_findings.size(); ++i) {
        const PublicationFinding& f = m_findings[i];
        const QStringList cells = {f.aps.isEmpty() ? data::messages::conferenciaPeriodo() : f.aps, f.field,
                                   f.why};
        for (int c = 0; c < cells.size(); ++c)
            grdConferencia->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    lblConferencia->setText(m_findings.isEmpty()
                                ? forms::messages::conferenciaLimpa()
                                : forms::messages::conferenciaItens(static_cast<int>(m_findings.size())));
}

// value gives a default finding, with no area, for a line out of range. Such lines and
// period-level findings open nothing. The dates come from the rows as read for the check.
void TfrmPainel::checkLineActivated(int line)
{
    const PublicationFinding finding = m_findings.value(line);
    if (finding.aps.isEmpty() || m_checkRows.isEmpty())
        return;
    emit editRequested(finding.aps, m_checkRows.first().inicio, m_checkRows.first().termino);
}

// The suggested file name uses the combo's area and no dates. The export is of that area even when
// it is not the history shown.
void TfrmPainel::btnExportarHistoricoCsvClick()
{
    const DeletionGuard::Busy busy(this);
    const QString area = cmbAps->currentText();
    const QString path = askSavePath(forms::messages::painelExportarCsv(),
                                     QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                         .filePath(exportFileName(forms::messages::historicoArquivo(), area,
                                                                  {}, {}, QStringLiteral("csv"))),
                                     forms::messages::filtroCsv());
    if (!path.isEmpty())
        runGuarded(m_prompter, [&] { exportHistoryCsv(path); });
}
