#pragma once

#include "db/Connection.h"
#include "db/DataSource.h"
#include "db/Query.h"
#include "report/PgmqPipeline.h"
#include "report/PgmqReport.h"
#include "widgets/DropDownList.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

class DataGrid;
class DateEdit;
class PendingRowConflicts;
class Prompter;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QueryTableModel;
class TfrmAutenticacao;
class TfrmHistorico;
class TfrmPainel;
struct PeriodInput;

// The program's main window. It owns everything that the commands share: the connection,
// the one query over table pgmq and its data source, the two timers, the report and its
// pipeline. Every command starts from its buttons, its grid and its first showing.
class TfrmTramelia : public QMainWindow
{
    Q_OBJECT

public:
    // `programFolder` is where pgmq.ini and the client library are looked for; the
    // prompter, when given, replaces the message boxes (tests answer from a script).
    explicit TfrmTramelia(QString programFolder = {}, Prompter* prompter = nullptr,
                          QWidget* parent = nullptr);
    ~TfrmTramelia() override;

    QString statusText() const;
    db::Connection& connection() { return ZConnection; }
    db::Query& query() { return tblPgmq; }
    db::DataSource& dataSource() { return dtsPgmq; }
    Prompter& prompter() { return *m_prompter; }
    const QString& periodLine() const { return strPeriodo; }

    // The values the report's header asks for by field name.
    QVariant pplConfiguracaoGetFieldValue(const QString& fieldName) const;

    void setVisible(bool visible) override;

public slots:
    void tmrConexaoTimer();
    void tmrReconectaTimer();
    void btnSelecionarClick();
    void btnAdicionarClick();
    void btnAtualizarClick();
    void btnApagarClick();
    void btnRelatorioClick();
    void btnPainelClick();
    // From the panel's check: the area's row of the period highlighted and opened in the
    // edit dialog, as "Editar Relatório PGMQ" opens the current row.
    void editFromPanel(const QString& area, const QDate& inicio, const QDate& termino);
    void Button1Click();
    // The change history of the highlighted row, or of its whole period.
    void actHistoricoRegistroTriggered();
    void actHistoricoPeriodoTriggered();

signals:
    // The program must end (wrong password, no connection): the application quits.
    void endRequested();
    void statusChanged(const QString& text);
    // The report is laid out and about to be previewed (tests look at it here).
    void reportReady(PgmqReport& report);
    // A tick of the connection watch has run to its end, error box included.
    void watchFinished();

protected:
    // A row still pending when the window closes is stored first, so that closing never
    // drops what the user typed without a word.
    void closeEvent(QCloseEvent* event) override;
    // The grid's context menu, by the mouse or by the keyboard's menu key.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Opens the report's preview and returns when the user closes it.
    virtual void previewReport();

private:
    // Runs before the window first appears: the access password, then the connection.
    // False when the program must end instead.
    bool FormShow();
    void buildControls();
    void setStatus(const QString& text);
    // Reads the dates typed so far; false when one was refused (the user is told why).
    bool takeTypedDates();
    PeriodInput periodInput() const;
    void endProgram();
    void noteMissingHistory();
    void watchChecked(bool connected);
    void watchReconnect();
    void watchReconnected(const QString& error, const QString& details);
    void finishWatch();
    // After an outage: the period that was on screen comes back, and a row typed meanwhile
    // is stored (through the usual check that nobody changed it). Waits while a box or
    // dialog is open, as the user may be in the middle of something there.
    void restorePeriod();
    // Whether the server keeps the change history, asked once a connection and kept; a
    // server that cannot be asked counts as keeping it, so that opening the history says
    // what is wrong.
    bool historyInstalled();
    void openHistory(bool period);
    // The grid's context menu: acts on the highlighted row and its period. A click of the
    // mouse at `viewportPos` highlights the row under it first; the keyboard's menu key
    // opens it at the highlighted row.
    void showGridMenu(const QPoint& viewportPos, bool byMouse);

    QString m_programFolder;
    std::unique_ptr<Prompter> m_ownPrompter;
    Prompter* m_prompter;
    // Answers for the query when the server does not take a change; outlives the query.
    std::unique_ptr<PendingRowConflicts> m_conflicts;
    bool m_shownOnce = false;
    // A watch tick is under way: its check, its reconnect or its error box. The next
    // ticks wait instead of stacking another box every ten seconds.
    bool m_watchBusy = false;
    // When the connection was found gone (invalid while it is there), whether this outage
    // was told in a box already, and whether the period still has to come back.
    QDateTime m_outageSince;
    bool m_outageTold = false;
    bool m_restoreDue = false;
    std::optional<bool> m_historyInstalled;

    // Shared objects; the destructor removes the controls bound to them first.
    db::Connection ZConnection;
    db::Query tblPgmq{ZConnection};
    db::DataSource dtsPgmq{tblPgmq};
    QTimer tmrConexao;
    QTimer tmrReconecta{this}; // a child, so that tests can find it by name and hold it
    PgmqPipeline pplConfiguracao;
    PgmqReport repPGMQ;
    QString strPeriodo;

    // Controls, by the names the program has always used; tests find them by these names.
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    DataGrid* grdSolicitacoes = nullptr;
    QueryTableModel* grdModel = nullptr;
    QStatusBar* stbStatus = nullptr;
    QLabel* stbText = nullptr;
    // At the right of the status bar, with a list of servers only: which one is in use.
    QLabel* stbServidor = nullptr;
    // Beside the status text, from the start on: the entries of HostName that were skipped.
    QLabel* stbIgnorados = nullptr;
    QPushButton* btnApagar = nullptr;
    DropDownList* edtSituacao = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QPushButton* btnAdicionar = nullptr;
    DropDownList* edtAPS = nullptr;
    QPushButton* btnSelecionar = nullptr;
    QPushButton* btnRelatorio = nullptr;
    DateEdit* edtDataInicial = nullptr;
    DateEdit* edtDataFinal = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* btnPainel = nullptr;
    QPointer<TfrmAutenticacao> frmAutenticacao;
    QPointer<TfrmPainel> frmPainel;
    QPointer<TfrmHistorico> frmHistorico;
    QMenu* mnuGrade = nullptr;
    QAction* actHistoricoRegistro = nullptr;
    QAction* actHistoricoPeriodo = nullptr;
};
