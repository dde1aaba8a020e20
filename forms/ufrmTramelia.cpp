#include "forms/ufrmTramelia.h"

#include "config/AccessPassword.h"
#include "config/IniFile.h"
#include "config/Messages.h"
#include "config/ServerSettings.h"
#include "config/SettingsError.h"
#include "core/AppError.h"
#include "core/Clock.h"
#include "core/CommandGuard.h"
#include "core/ErrorText.h"
#include "core/LocaleDates.h"
#include "core/Prompter.h"
#include "core/Version.h"
#include "data/ChangeHistory.h"
#include "data/Messages.h"
#include "data/PeriodCommands.h"
#include "data/PgmqCatalogue.h"
#include "data/ServiceAreas.h"
#include "data/Situacao.h"
#include "db/ServerWait.h"
#include "forms/Messages.h"
#include "forms/PendingRowConflicts.h"
#include "forms/ufrmAutenticacao.h"
#include "forms/ufrmEditar.h"
#include "forms/ufrmHistorico.h"
#include "forms/ufrmPainel.h"
#include "report/PgmqSummary.h"
#include "report/ReportPreviewDialog.h"
#include "widgets/DataGrid.h"
#include "widgets/DateEdit.h"
#include "widgets/DropDownList.h"
#include "widgets/MessageBoxPrompter.h"
#include "widgets/NamedControls.h"
#include "widgets/QueryTableModel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int cueMilliseconds = 8000;
constexpr int historyNoticeMilliseconds = 30000;

QPushButton* makeButton(const QString& name, const QString& caption, int width, QWidget* parent)
{
    auto* b = namedButton(name, caption, parent);
    // At least the classic width, wider where the system font needs it.
    b->setMinimumWidth(std::max(width, b->sizeHint().width()));
    // A click leaves the focus where the user was typing: a date still being typed is
    // read (or refused, with the reason shown) by the command itself, never behind it.
    b->setFocusPolicy(Qt::TabFocus);
    // Reached by Tab, pressed by Enter as well as by Space.
    pressOnEnter(b);
    return b;
}

// The catalogue's grid columns, in its order; the situation is shown by name.
QList<QueryTableModel::ColumnSpec> gridColumns()
{
    const auto situacaoName = [](const QVariant& v) { return Situacao::nameOf(v.toString()); };
    QList<QueryTableModel::ColumnSpec> columns;
    for (const pgmq::Column& c : pgmq::columns) {
        if (!c.in(pgmq::Grid))
            continue;
        QueryTableModel::ColumnSpec spec{
            c.name, c.caption.toString(), c.gridWidth, c.in(pgmq::GridReadOnly), {}};
        if (c.kind == pgmq::Kind::Situation)
            spec.display = situacaoName;
        columns << spec;
    }
    return columns;
}

} // namespace

TfrmTramelia::TfrmTramelia(QString programFolder, Prompter* prompter, QWidget* parent)
    : QMainWindow(parent), m_programFolder(programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                                   : std::move(programFolder))
{
    setObjectName(QStringLiteral("frmTramelia"));
    if (!prompter) {
        m_ownPrompter = std::make_unique<MessageBoxPrompter>(this);
        prompter = m_ownPrompter.get();
    }
    m_prompter = prompter;
    m_conflicts = std::make_unique<PendingRowConflicts>(*m_prompter);

    ZConnection.setObjectName(QStringLiteral("ZConnection"));
    tblPgmq.setObjectName(QStringLiteral("tblPgmq"));
    tblPgmq.setSql(QStringLiteral("SELECT * FROM PGMQ"));
    tblPgmq.setGuardedColumns(PendingRowConflicts::guardedColumns());
    tblPgmq.setConflictHandler(m_conflicts.get());
    dtsPgmq.setObjectName(QStringLiteral("dtsPgmq"));
    dtsPgmq.setAutoEdit(true);

    tmrConexao.setObjectName(QStringLiteral("tmrConexao"));
    tmrConexao.setInterval(1000);
    connect(&tmrConexao, &QTimer::timeout, this, &TfrmTramelia::tmrConexaoTimer);
    tmrReconecta.setObjectName(QStringLiteral("tmrReconecta"));
    tmrReconecta.setInterval(10000);
    connect(&tmrReconecta, &QTimer::timeout, this, &TfrmTramelia::tmrReconectaTimer);
    connect(&ZConnection, &db::Connection::checkFinished, this, &TfrmTramelia::watchChecked);
    connect(&ZConnection, &db::Connection::reconnectFinished, this, &TfrmTramelia::watchReconnected);
    tmrReconecta.start();

    pplConfiguracao.setValueHandler(
        [this](const QString& name) { return pplConfiguracaoGetFieldValue(name); });
    repPGMQ.setPipeline(&pplConfiguracao);

    buildControls();
}

TfrmTramelia::~TfrmTramelia()
{
    // The controls go first: they hold references to the query and the data source,
    // which as members would otherwise be destroyed before the child widgets are. So does
    // the history window, which stores through the query.
    delete frmHistorico;
    std::unique_ptr<QWidget> controls(takeCentralWidget());
}

void TfrmTramelia::buildControls()
{
    setWindowTitle(QStringLiteral("Tramelia - " TRAMELIA_CAPTION_VERSION));
    auto* central = new QWidget(this);
    setCentralWidget(central);

    Label1 = namedLabel(QStringLiteral("Label1"), QStringLiteral("APS"), central);
    Label2 = namedLabel(QStringLiteral("Label2"), QStringLiteral("Data de Início"), central);
    Label4 = namedLabel(QStringLiteral("Label4"), QStringLiteral("Data de Término"), central);

    grdSolicitacoes = new DataGrid(*m_prompter, central);
    grdSolicitacoes->setObjectName(QStringLiteral("grdSolicitacoes"));
    grdModel = new QueryTableModel(tblPgmq, gridColumns(), grdSolicitacoes);
    grdModel->setObjectName(QStringLiteral("grdModel"));
    grdSolicitacoes->setQueryModel(grdModel);
    connect(grdSolicitacoes, &DataGrid::gridDoubleClicked, this, &TfrmTramelia::btnRelatorioClick);
    mnuGrade = new QMenu(grdSolicitacoes);
    mnuGrade->setObjectName(QStringLiteral("mnuGrade"));
    actHistoricoRegistro = mnuGrade->addAction(forms::messages::historicoAlteracoes());
    actHistoricoRegistro->setObjectName(QStringLiteral("actHistoricoRegistro"));
    actHistoricoPeriodo = mnuGrade->addAction(forms::messages::historicoPeriodo());
    actHistoricoPeriodo->setObjectName(QStringLiteral("actHistoricoPeriodo"));
    // A disabled entry says why in its tooltip.
    mnuGrade->setToolTipsVisible(true);
    connect(actHistoricoRegistro, &QAction::triggered, this, &TfrmTramelia::actHistoricoRegistroTriggered);
    connect(actHistoricoPeriodo, &QAction::triggered, this, &TfrmTramelia::actHistoricoPeriodoTriggered);
    // A click reaches the grid's viewport, the menu key the grid itself.
    grdSolicitacoes->installEventFilter(this);
    grdSolicitacoes->viewport()->installEventFilter(this);

    stbStatus = new QStatusBar(this);
    stbStatus->setObjectName(QStringLiteral("stbStatus"));
    stbStatus->setSizeGripEnabled(true);
    stbText = new QLabel(stbStatus);
    stbStatus->addWidget(stbText, 1);
    setStatusBar(stbStatus);
    stbServidor = new QLabel(stbStatus);
    stbServidor->setObjectName(QStringLiteral("stbServidor"));
    stbStatus->addPermanentWidget(stbServidor);
    stbServidor->hide();
    stbIgnorados = new QLabel(stbStatus);
    stbIgnorados->setObjectName(QStringLiteral("stbIgnorados"));
    // A long list must not widen the window: it wraps, and the whole of it is in the tooltip.
    stbIgnorados->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    stbIgnorados->setWordWrap(true);
    stbStatus->addWidget(stbIgnorados, 3);
    stbIgnorados->hide();
    // Another server (or the same one again) may have had its schema brought up to date.
    connect(&ZConnection, &db::Connection::serverChanged, this, [this] { m_historyInstalled.reset(); });
    // One server needs no naming; with a list the user can see which one is in use.
    connect(&ZConnection, &db::Connection::serverChanged, stbServidor, [this](const QString& server) {
        stbServidor->setVisible(ZConnection.hostCount() > 1);
        stbServidor->setText(forms::messages::servidor(server));
    });

    btnApagar =
        makeButton(QStringLiteral("btnApagar"), QStringLiteral("Atualizar Informações"), 131, central);
    // Draws the grid's Situação codes by name; never shown on its own.
    edtSituacao = new DropDownList(central);
    edtSituacao->setObjectName(QStringLiteral("edtSituacao"));
    for (const Situacao& s : Situacao::all())
        edtSituacao->addItem(s.name, s.code);
    edtSituacao->setMaxVisibleItems(8);
    edtSituacao->hide();
    btnAtualizar = makeButton(QStringLiteral("btnAtualizar"),
                              QStringLiteral("Encerrar este Período de Coleta"), 169, central);
    btnAdicionar = makeButton(QStringLiteral("btnAdicionar"), QStringLiteral("Criar Novo Período de Coleta"),
                              169, central);
    edtAPS = new DropDownList(central);
    edtAPS->setObjectName(QStringLiteral("edtAPS"));
    QStringList areas = ServiceAreas::comboItems();
    areas.sort(); // the list keeps its items sorted; "> Todas <" sorts before the letters
    edtAPS->addItems(areas);
    edtAPS->setMaxVisibleItems(8);
    edtAPS->setAutoDropDown(true);
    edtAPS->setFixedWidth(199);
    edtAPS->setCurrentIndex(0);
    btnSelecionar =
        makeButton(QStringLiteral("btnSelecionar"), QStringLiteral("Selecionar Coleta"), 105, central);
    btnRelatorio =
        makeButton(QStringLiteral("btnRelatorio"), QStringLiteral("Emitir Relatório PGMQ"), 131, central);
    btnPainel = makeButton(QStringLiteral("btnPainel"), TfrmPainel::title(), 131, central);
    edtDataInicial = new DateEdit(central);
    edtDataInicial->setObjectName(QStringLiteral("edtDataInicial"));
    edtDataFinal = new DateEdit(central);
    edtDataFinal->setObjectName(QStringLiteral("edtDataFinal"));
    Button1 = makeButton(QStringLiteral("Button1"), QStringLiteral("Editar Relatório PGMQ"), 131, central);

    Label1->setBuddy(edtAPS);
    Label2->setBuddy(edtDataInicial);
    Label4->setBuddy(edtDataFinal);
    edtDataInicial->setFieldName(Label2->text());
    edtDataFinal->setFieldName(Label4->text());
    for (DateEdit* picker : {edtDataInicial, edtDataFinal}) {
        connect(picker, &DateEdit::textRefused, this, [this, picker](const QString& typed) {
            // The picker went back to its last date: say why, and let the user retype.
            stbStatus->showMessage(forms::messages::dataInvalida(typed), cueMilliseconds);
            picker->setFocus();
            picker->lineEdit()->selectAll();
        });
    }

    // Top row: the area list and the two dates keep to the left, the three period
    // buttons to the right edge; the grid takes the rest; the other three buttons keep to
    // the bottom-right corner.
    auto* top = new QGridLayout;
    top->setHorizontalSpacing(6);
    top->setVerticalSpacing(2);
    top->addWidget(Label1, 0, 0);
    top->addWidget(Label2, 0, 1);
    top->addWidget(Label4, 0, 2);
    top->addWidget(edtAPS, 1, 0);
    top->addWidget(edtDataInicial, 1, 1);
    top->addWidget(edtDataFinal, 1, 2);
    top->setColumnStretch(3, 1);
    top->addWidget(btnSelecionar, 1, 4);
    top->addWidget(btnAdicionar, 1, 5);
    top->addWidget(btnAtualizar, 1, 6);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnPainel);
    bottom->addWidget(btnRelatorio);
    bottom->addWidget(Button1);
    bottom->addWidget(btnApagar);

    auto* main = new QVBoxLayout(central);
    main->setContentsMargins(8, 8, 8, 6);
    main->addLayout(top);
    main->addWidget(grdSolicitacoes, 1);
    main->addLayout(bottom);

    // Period buttons wait for the connection; the others work (or say why not) at once.
    btnAdicionar->setEnabled(false);
    btnAtualizar->setEnabled(false);
    btnApagar->setEnabled(false);
    btnPainel->setEnabled(false);

    connect(btnSelecionar, &QPushButton::clicked, this, &TfrmTramelia::btnSelecionarClick);
    connect(btnAdicionar, &QPushButton::clicked, this, &TfrmTramelia::btnAdicionarClick);
    connect(btnAtualizar, &QPushButton::clicked, this, &TfrmTramelia::btnAtualizarClick);
    connect(btnApagar, &QPushButton::clicked, this, &TfrmTramelia::btnApagarClick);
    connect(btnRelatorio, &QPushButton::clicked, this, &TfrmTramelia::btnRelatorioClick);
    connect(btnPainel, &QPushButton::clicked, this, &TfrmTramelia::btnPainelClick);
    connect(Button1, &QPushButton::clicked, this, &TfrmTramelia::Button1Click);

    setTabOrder(grdSolicitacoes, btnApagar);
    setTabOrder(btnApagar, btnAtualizar);
    setTabOrder(btnAtualizar, btnAdicionar);
    setTabOrder(btnAdicionar, edtAPS);
    setTabOrder(edtAPS, btnSelecionar);
    setTabOrder(btnSelecionar, btnPainel);
    setTabOrder(btnPainel, btnRelatorio);
    setTabOrder(btnRelatorio, edtDataInicial);
    setTabOrder(edtDataInicial, edtDataFinal);
    setTabOrder(edtDataFinal, Button1);

    resize(764, 541);
    setMinimumSize(minimumSizeHint());
}

void TfrmTramelia::setVisible(bool visible)
{
    if (visible && !m_shownOnce) {
        m_shownOnce = true;
        // Centred on the screen the first time it appears.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        if (!FormShow())
            return;
    }
    QMainWindow::setVisible(visible);
}

bool TfrmTramelia::FormShow()
{
    const IniFile ini(ProgramFiles::settingsFile(m_programFolder));
    // A file that cannot be read would otherwise pass for one without a password.
    if (!ini.readError().isEmpty()) {
        m_prompter->showError(errorBoxText(ini.readError()));
        endProgram();
        return false;
    }
    const AccessPassword password = AccessPassword::fromIni(ini);
    if (!password.isConfigured()) {
        // No text can be right when the program does not know the password.
        m_prompter->showError(config::messages::senhaNaoConfigurada());
        endProgram();
        return false;
    }
    frmAutenticacao = new TfrmAutenticacao(this);
    frmAutenticacao->exec();
    // Only the typed text counts, whichever way the dialog was closed.
    const bool right = password.verify(frmAutenticacao->takePassword());
    if (!right) {
        endProgram();
        return false;
    }
    tmrConexao.start();
    return true;
}

void TfrmTramelia::closeEvent(QCloseEvent* event)
{
    if (tblPgmq.isModified() && !runGuarded(*m_prompter, [this] { tblPgmq.post(); }) &&
        !m_prompter->ask(forms::messages::sairSemGravar(), Prompter::Default::Nao)) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TfrmTramelia::endProgram()
{
    close();
    emit endRequested();
}

void TfrmTramelia::setStatus(const QString& text)
{
    stbText->setText(text);
    emit statusChanged(text);
}

QString TfrmTramelia::statusText() const
{
    return stbText->text();
}

void TfrmTramelia::tmrConexaoTimer()
{
    tmrConexao.stop();
    const IniFile ini(ProgramFiles::settingsFile(m_programFolder));
    setStatus(forms::messages::conectando());
    stbStatus->repaint();
    const auto showSkippedHosts = [this] {
        const QString notice = ServerSettings::skippedHostsNotice(ZConnection);
        stbIgnorados->setText(notice);
        stbIgnorados->setToolTip(notice);
        stbIgnorados->setVisible(!notice.isEmpty());
    };
    try {
        // The server's history of changes names whoever makes them.
        ChangeHistory::tellWho(ZConnection);
        ServerSettings::connect(ZConnection, m_programFolder, ini);
        setStatus(forms::messages::conexaoRealizada());
        stbStatus->repaint();
    } catch (const std::exception& e) {
        // Without the server the program cannot do anything: the box gives no reason, the
        // status bar names the entries of HostName that were tried and why; a settings file
        // that only its user can mend is named with what is wrong with it.
        showSkippedHosts();
        if (const auto* settings = dynamic_cast<const SettingsError*>(&e))
            m_prompter->showError(errorBoxText(settings->text()));
        m_prompter->inform(config::messages::conexaoFalhou());
        endProgram();
        return;
    }
    showSkippedHosts();
    setStatus(forms::messages::conectado());
    noteMissingHistory();
    stbStatus->repaint();
    btnAdicionar->setEnabled(true);
    btnSelecionar->setEnabled(true);
    btnAtualizar->setEnabled(true);
    btnApagar->setEnabled(true);
    btnPainel->setEnabled(true);
}

// A server without the change history works as before; the status bar says so, once, so
// that someone who looks for the history knows what to ask of the administrator.
void TfrmTramelia::noteMissingHistory()
{
    if (!historyInstalled())
        stbStatus->showMessage(data::messages::historicoNaoInstalado(), historyNoticeMilliseconds);
}

void TfrmTramelia::tmrReconectaTimer()
{
    // The server is asked on a worker thread: a server that hangs must not freeze the
    // window. The tick goes on in watchChecked. A command waiting for the server has the
    // connection to itself.
    if (m_watchBusy || db::ServerWait::isWaiting())
        return;
    if (m_restoreDue && ZConnection.isOpen()) {
        restorePeriod();
        return;
    }
    m_watchBusy = true;
    if (!ZConnection.checkInBackground())
        watchReconnect();
}

void TfrmTramelia::watchChecked(bool connected)
{
    if (!m_watchBusy)
        return;
    if (connected)
        finishWatch();
    else
        watchReconnect();
}

void TfrmTramelia::watchReconnect()
{
    // Before the first connect there is nothing to reconnect.
    if (!ZConnection.reconnectInBackground()) {
        finishWatch();
        return;
    }
    if (!m_outageSince.isValid())
        m_outageSince = Clock::currentDateTime();
    setStatus(forms::messages::semConexaoReconectando(m_outageSince.time()));
}

void TfrmTramelia::watchReconnected(const QString& error, const QString& details)
{
    if (!m_watchBusy)
        return;
    if (error.isEmpty()) {
        m_outageSince = {};
        m_outageTold = false;
        m_restoreDue = true;
        setStatus(forms::messages::reconectadoAs(Clock::currentDateTime().time()));
        finishWatch();
        restorePeriod();
        return;
    }
    setStatus(forms::messages::semConexaoNovaTentativa(m_outageSince.time(), tmrReconecta.interval() / 1000));
    // One box an outage: the later attempts are told in the status bar. The watch goes on
    // while the box is open.
    finishWatch();
    if (!std::exchange(m_outageTold, true))
        m_prompter->showError(errorBoxText(error), details);
}

void TfrmTramelia::restorePeriod()
{
    if (!m_restoreDue || QApplication::activeModalWidget() || db::ServerWait::isWaiting())
        return;
    m_restoreDue = false;
    if (!tblPgmq.isOpen() && !tblPgmq.canReopen())
        return;
    runGuarded(*m_prompter, [this] { PeriodCommands(tblPgmq, *m_prompter).refresh(); });
}

void TfrmTramelia::finishWatch()
{
    m_watchBusy = false;
    emit watchFinished();
}

bool TfrmTramelia::takeTypedDates()
{
    return edtDataInicial->commitTypedText() && edtDataFinal->commitTypedText();
}

PeriodInput TfrmTramelia::periodInput() const
{
    return {edtDataInicial->text(), edtDataInicial->date(), edtDataFinal->text(), edtDataFinal->date()};
}

void TfrmTramelia::btnSelecionarClick()
{
    if (!takeTypedDates())
        return;
    runGuarded(*m_prompter, [this] {
        const auto result = PeriodCommands(tblPgmq, *m_prompter).select(periodInput());
        if (result == PeriodCommands::Result::MissingStart)
            edtDataInicial->setFocus();
        else if (result == PeriodCommands::Result::MissingEnd)
            edtDataFinal->setFocus();
    });
}

void TfrmTramelia::btnAdicionarClick()
{
    if (!takeTypedDates())
        return;
    runGuarded(*m_prompter, [this] {
        QStringList items;
        for (int i = 0; i < edtAPS->count(); ++i)
            items << edtAPS->itemText(i);
        const auto result = PeriodCommands(tblPgmq, *m_prompter).create(periodInput(), items);
        if (result == PeriodCommands::Result::MissingStart)
            edtDataInicial->setFocus();
        else if (result == PeriodCommands::Result::MissingEnd)
            edtDataFinal->setFocus();
    });
}

void TfrmTramelia::btnAtualizarClick()
{
    runGuarded(*m_prompter, [this] { PeriodCommands(tblPgmq, *m_prompter).closePeriod(); });
}

void TfrmTramelia::btnApagarClick()
{
    runGuarded(*m_prompter, [this] { PeriodCommands(tblPgmq, *m_prompter).refresh(); });
}

void TfrmTramelia::btnRelatorioClick()
{
    runGuarded(*m_prompter, [this] {
        const PgmqSummary summary = composePgmqSummary(tblPgmq, QLocale::system());
        strPeriodo = summary.periodo;
        repPGMQ.setText(pgmqSummaryText(summary.lines));
        repPGMQ.setPeriod(summary.inicio, summary.termino);
        previewReport();
    });
}

void TfrmTramelia::btnPainelClick()
{
    runGuarded(*m_prompter, [this] {
        // The selected period is the current row's. The subscriber count is read first,
        // as the report reads it, so that with no period selected both fail alike.
        static_cast<void>(tblPgmq.fieldValue(pgmq::NrAssinantes));
        // A selection that found no rows leaves no period to show.
        if (tblPgmq.recordCount() == 0)
            throw AppError(data::messages::semRegistros());
        const QDate inicio = tblPgmq.asDateTime(pgmq::DtInicio).date();
        const QDate termino = tblPgmq.asDateTime(pgmq::DtTermino).date();
        const QString area = tblPgmq.asText(pgmq::TxAps);
        // The period is read before the window is built: a server that fails leaves no
        // window half drawn. The area's history waits until its tab is shown.
        db::Query period(ZConnection);
        period.setObjectName(QStringLiteral("tblPainel"));
        period.setSql(PeriodCommands::selectionStatement(inicio, termino, QLocale::system(), ZConnection));
        period.open();
        QVector<PanelRow> rows = PanelData::readRows(period);
        // And the same areas in the previous period and in the one of a year before.
        PeriodComparison comparison = PeriodComparison::read(ZConnection, {inicio, termino});
        if (frmPainel)
            frmPainel->close();
        frmPainel = new TfrmPainel(ZConnection, *m_prompter, std::move(rows), area, this);
        frmPainel->setComparison(std::move(comparison));
        frmPainel->setAttribute(Qt::WA_DeleteOnClose);
        connect(frmPainel, &TfrmPainel::editRequested, this, &TfrmTramelia::editFromPanel);
        frmPainel->show();
    });
}

void TfrmTramelia::editFromPanel(const QString& area, const QDate& inicio, const QDate& termino)
{
    bool found = false;
    runGuarded(*m_prompter, [&] {
        // The grid shows the period's twenty rows at most: a walk over them finds the area.
        const int current = tblPgmq.isOpen() ? tblPgmq.currentRow() : -1;
        for (int r = 0; tblPgmq.isOpen() && r < tblPgmq.recordCount() && !found; ++r) {
            tblPgmq.moveTo(r);
            found = tblPgmq.asText(pgmq::TxAps) == area &&
                    tblPgmq.asDateTime(pgmq::DtInicio).date() == inicio &&
                    tblPgmq.asDateTime(pgmq::DtTermino).date() == termino;
        }
        if (found) {
            activateWindow();
            return;
        }
        if (current >= 0)
            tblPgmq.moveTo(current);
        const QString pattern = QStringLiteral("dd/MM/yyyy");
        m_prompter->inform(forms::messages::conferenciaOutroPeriodo(
            area, LocaleDates::format(inicio, pattern, QLocale::system()) + QStringLiteral(" a ") +
                      LocaleDates::format(termino, pattern, QLocale::system())));
    });
    if (found)
        Button1Click();
}

void TfrmTramelia::previewReport()
{
    ReportPreviewDialog preview(repPGMQ, *m_prompter, this);
    emit reportReady(repPGMQ);
    preview.exec();
}

QVariant TfrmTramelia::pplConfiguracaoGetFieldValue(const QString& fieldName) const
{
    return pgmqPipelineValue(fieldName, strPeriodo, tblPgmq);
}

void TfrmTramelia::Button1Click()
{
    runGuarded(*m_prompter, [this] {
        // A new dialog for each opening, gone once closed; a change left pending by its
        // close box stays in the row.
        frmEditar = new TfrmEditar(dtsPgmq, *m_prompter, this);
        frmEditar->setAttribute(Qt::WA_DeleteOnClose);
        frmEditar->setHistoryAvailable(historyInstalled());
        frmEditar->exec();
    });
}

// A server that cannot be asked now counts as having the history: the watch tells a lost
// server in its own words, and the question is asked again at the next use.
bool TfrmTramelia::historyInstalled()
{
    if (m_historyInstalled)
        return *m_historyInstalled;
    if (!ZConnection.isOpen())
        return true;
    try {
        m_historyInstalled = ChangeHistory::isInstalled(ZConnection);
    } catch (const AppError&) {
        return true;
    }
    return *m_historyInstalled;
}

bool TfrmTramelia::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ContextMenu &&
        (watched == grdSolicitacoes || watched == grdSolicitacoes->viewport())) {
        const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        const bool byMouse = menuEvent->reason() == QContextMenuEvent::Mouse;
        QPoint at = menuEvent->pos();
        if (watched == grdSolicitacoes)
            at = grdSolicitacoes->viewport()->mapFrom(grdSolicitacoes, at);
        showGridMenu(at, byMouse);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmTramelia::showGridMenu(const QPoint& viewportPos, bool byMouse)
{
    QPoint at = viewportPos;
    if (byMouse) {
        // As a click would: the highlight moves (storing a change typed in another row
        // first), or stays where it is when that is refused.
        const QModelIndex index = grdSolicitacoes->indexAt(viewportPos);
        if (index.isValid() && index.row() != tblPgmq.currentRow())
            grdSolicitacoes->selectRow(index.row());
    } else if (tblPgmq.currentRow() >= 0) {
        // Below the start of the highlighted row, where the user's eyes are.
        const QRect row = grdSolicitacoes->visualRect(grdModel->index(tblPgmq.currentRow(), 0));
        if (row.isValid())
            at = row.bottomLeft() + QPoint(row.height(), 0);
    }
    const bool installed = historyInstalled();
    const bool hasRow = tblPgmq.isOpen() && tblPgmq.currentRow() >= 0 && tblPgmq.rowCount() > 0;
    const QString why = installed ? QString() : data::messages::historicoNaoInstalado();
    for (QAction* action : {actHistoricoRegistro, actHistoricoPeriodo}) {
        action->setEnabled(installed && hasRow);
        action->setToolTip(why);
    }
    mnuGrade->popup(grdSolicitacoes->viewport()->mapToGlobal(at));
    // Opened by the keyboard, Enter takes the first entry, as arrows would reach it.
    if (!byMouse && actHistoricoRegistro->isEnabled())
        mnuGrade->setActiveAction(actHistoricoRegistro);
}

void TfrmTramelia::actHistoricoRegistroTriggered()
{
    openHistory(false);
}

void TfrmTramelia::actHistoricoPeriodoTriggered()
{
    openHistory(true);
}

void TfrmTramelia::openHistory(bool period)
{
    TfrmHistorico::Scope scope;
    if (!runGuarded(*m_prompter, [&] {
            scope = period ? TfrmHistorico::periodScope(tblPgmq) : TfrmHistorico::rowScope(tblPgmq);
        }))
        return;
    // One history window at a time: another row's replaces it.
    if (frmHistorico)
        frmHistorico->close();
    frmHistorico = TfrmHistorico::open(tblPgmq, *m_prompter, scope, this);
}
