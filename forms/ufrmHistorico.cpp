#include "forms/ufrmHistorico.h"

#include "core/AppError.h"
#include "core/CommandGuard.h"
#include "core/LocaleDates.h"
#include "core/Prompter.h"
#include "data/Messages.h"
#include "data/PgmqRow.h"
#include "db/Query.h"
#include "db/ValueConversion.h"
#include "forms/ChangeHistoryModel.h"
#include "forms/Messages.h"
#include "forms/ufrmEditar.h"
#include "report/ExportFileName.h"
#include "widgets/DeletionGuard.h"
#include "widgets/NamedControls.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

namespace {

QString restaurarText()
{
    return QStringLiteral("Restaurar este valor");
}
QString exportarCsvText()
{
    return QStringLiteral("Exportar CSV...");
}
QString atualizarText()
{
    return QStringLiteral("Atualizar");
}
QString fecharText()
{
    return QStringLiteral("Fechar");
}
QString csvFilter()
{
    return QStringLiteral("Arquivos CSV (*.csv)");
}

QString periodText(const QDate& inicio, const QDate& termino)
{
    const QLocale locale = QLocale::system();
    const QString format = QStringLiteral("dd/MM/yyyy");
    return LocaleDates::format(inicio, format, locale) + QStringLiteral(" a ") +
           LocaleDates::format(termino, format, locale);
}

QString scopeText(const TfrmHistorico::Scope& scope)
{
    const QString period = periodText(scope.inicio, scope.termino);
    return scope.period ? period : scope.aps + QLatin1Char(' ') + period;
}

// The row of `dataSet` whose key is `rowId`; -1 when it shows no such row.
int rowWithKey(const db::Query& dataSet, qint64 rowId)
{
    const int key = dataSet.columnIndex(pgmq::Id);
    if (!dataSet.isOpen() || key < 0)
        return -1;
    for (int r = 0; r < dataSet.rowCount(); ++r) {
        const QVariant value = dataSet.value(r, key);
        if (!value.isNull() && value.toLongLong() == rowId)
            return r;
    }
    return -1;
}

// Whether the row `rowId` has a change typed and not yet stored.
bool pendingOn(const db::Query& dataSet, qint64 rowId)
{
    return dataSet.isModified() && dataSet.currentRow() >= 0 &&
           rowWithKey(dataSet, rowId) == dataSet.currentRow();
}

} // namespace

TfrmHistorico::Scope TfrmHistorico::rowScope(const db::Query& dataSet)
{
    // The subscriber count is read first, as the report reads it, so that with no period
    // selected every command fails alike.
    static_cast<void>(dataSet.fieldValue(pgmq::NrAssinantes));
    if (dataSet.recordCount() == 0)
        throw AppError(data::messages::semRegistros());
    const QVariant id = dataSet.fieldValue(pgmq::Id);
    // A row being typed anew has no key, nor any history, until it is stored.
    if (id.isNull())
        throw AppError(forms::messages::historicoRegistroNovo());
    Scope scope;
    scope.rowId = id.toLongLong();
    scope.aps = dataSet.asText(pgmq::TxAps);
    scope.inicio = dataSet.asDate(pgmq::DtInicio);
    scope.termino = dataSet.asDate(pgmq::DtTermino);
    return scope;
}

TfrmHistorico::Scope TfrmHistorico::periodScope(const db::Query& dataSet)
{
    static_cast<void>(dataSet.fieldValue(pgmq::NrAssinantes));
    if (dataSet.recordCount() == 0)
        throw AppError(data::messages::semRegistros());
    Scope scope;
    scope.period = true;
    scope.inicio = dataSet.asDate(pgmq::DtInicio);
    scope.termino = dataSet.asDate(pgmq::DtTermino);
    return scope;
}

namespace {

QVector<ChangeRecord> readScope(db::Connection& connection, const TfrmHistorico::Scope& scope)
{
    return scope.period ? ChangeHistory::forPeriod(connection, scope.inicio, scope.termino)
                        : ChangeHistory::forRow(connection, scope.rowId);
}

} // namespace

TfrmHistorico* TfrmHistorico::open(db::Query& dataSet, Prompter& prompter, const Scope& scope,
                                   QWidget* parent)
{
    // Read before the window is built: a server that fails leaves no window half drawn.
    QVector<ChangeRecord> records;
    if (!runGuarded(prompter, [&] { records = readScope(dataSet.connection(), scope); }))
        return nullptr;
    auto* window = new TfrmHistorico(dataSet, prompter, scope, std::move(records), parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

TfrmHistorico::TfrmHistorico(db::Query& dataSet, Prompter& prompter, Scope scope,
                             QVector<ChangeRecord> records, QWidget* parent)
    : QDialog(parent), m_dataSet(dataSet), m_prompter(prompter), m_scope(std::move(scope))
{
    setObjectName(QStringLiteral("frmHistorico"));
    setWindowTitle(forms::messages::historicoTitulo(scopeText(m_scope)));
    setModal(false);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The main window replaces this window when the user asks for another history, even
    // while a question or a file dialog of it is open.
    new DeletionGuard(this);
    askSavePath = [this](const QString& caption, const QString& path, const QString& filter) {
        return QFileDialog::getSaveFileName(this, caption, path, filter);
    };
    m_model = new ChangeHistoryModel(m_scope.period, this);
    buildControls();
    showRecords(std::move(records));

    // The selection, not the current index: a view moves the current index before it
    // selects the row.
    connect(grdAlteracoes->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmHistorico::updateRestore);
    // A change typed in the row, stored or dropped, changes what a restore may do.
    connect(&m_dataSet, &db::Query::stateChanged, this, &TfrmHistorico::updateRestore);
    connect(&m_dataSet, &db::Query::rowChanged, this, &TfrmHistorico::updateRestore);
    connect(&m_dataSet, &db::Query::currentChanged, this, &TfrmHistorico::updateRestore);
    connect(&m_dataSet, &db::Query::reset, this, &TfrmHistorico::updateRestore);
    updateRestore();
}

void TfrmHistorico::buildControls()
{
    lblResumo = namedLabel(QStringLiteral("lblResumo"), QString(), this);

    grdAlteracoes = new QTableView(this);
    grdAlteracoes->setObjectName(QStringLiteral("grdAlteracoes"));
    grdAlteracoes->setModel(m_model);
    grdAlteracoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdAlteracoes->setSelectionMode(QAbstractItemView::SingleSelection);
    grdAlteracoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAlteracoes->setTabKeyNavigation(false);
    grdAlteracoes->setAlternatingRowColors(true);
    grdAlteracoes->setWordWrap(false);
    grdAlteracoes->verticalHeader()->hide();
    grdAlteracoes->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdAlteracoes->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Widths from sample texts, set once: measuring every line of a long history on each
    // read would cost more than the read itself.
    QHeaderView* header = grdAlteracoes->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setStretchLastSection(true);
    const auto width = [this](const QString& sample) { return fontMetrics().horizontalAdvance(sample) + 16; };
    const auto setWidth = [&](ChangeHistoryModel::Column column, const QString& sample) {
        const int section = m_model->section(column);
        if (section >= 0)
            grdAlteracoes->setColumnWidth(section, width(sample));
    };
    setWidth(ChangeHistoryModel::When, QStringLiteral("00/00/0000 00:00:00"));
    setWidth(ChangeHistoryModel::Who, QStringLiteral("mmmmmmmmmm@mmmmmmmmm"));
    setWidth(ChangeHistoryModel::Area, QStringLiteral("FRANCISCO BELTRAO"));
    setWidth(ChangeHistoryModel::Field, QStringLiteral("IITS Entre 24h e 48h"));
    setWidth(ChangeHistoryModel::Change, QStringLiteral("(vazio) → 0000000000"));

    btnRestaurar = namedButton(QStringLiteral("btnRestaurar"), restaurarText(), this);
    connect(btnRestaurar, &QPushButton::clicked, this, &TfrmHistorico::btnRestaurarClick);
    btnExportarCsv = namedButton(QStringLiteral("btnExportarCsv"), exportarCsvText(), this);
    connect(btnExportarCsv, &QPushButton::clicked, this, &TfrmHistorico::btnExportarCsvClick);
    btnAtualizar = namedButton(QStringLiteral("btnAtualizar"), atualizarText(), this);
    connect(btnAtualizar, &QPushButton::clicked, this, &TfrmHistorico::btnAtualizarClick);
    btnFechar = namedButton(QStringLiteral("btnFechar"), fecharText(), this);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
    // No default button: Enter presses the button that has the focus, and only that.
    for (QPushButton* b : {btnRestaurar, btnExportarCsv, btnAtualizar, btnFechar})
        pressOnEnter(b);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnRestaurar);
    buttons->addWidget(btnExportarCsv);
    buttons->addWidget(btnAtualizar);
    buttons->addStretch(1);
    buttons->addWidget(btnFechar);

    auto* main = new QVBoxLayout(this);
    main->addWidget(lblResumo);
    main->addWidget(grdAlteracoes, 1);
    main->addLayout(buttons);

    int columns = 0;
    for (int c = 0; c < m_model->columnCount(); ++c)
        columns += grdAlteracoes->columnWidth(c);
    resize(std::max(640, columns + width(forms::messages::aposEncerramento()) + 40), 420);
}

const QVector<ChangeRecord>& TfrmHistorico::records() const
{
    return m_model->records();
}

void TfrmHistorico::showRecords(QVector<ChangeRecord> records)
{
    // The record highlighted stays highlighted when it is still listed.
    const ChangeRecord* selected = selectedRecord();
    const qint64 selectedId = selected ? selected->id : -1;
    lblResumo->setText(forms::messages::historicoContagem(records.size()));
    m_model->setRecords(std::move(records));
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (m_model->records()[r].id == selectedId) {
            grdAlteracoes->selectRow(r);
            break;
        }
    }
    updateRestore();
}

void TfrmHistorico::reload()
{
    showRecords(readScope(m_dataSet.connection(), m_scope));
}

void TfrmHistorico::exportCsv(const QString& path) const
{
    ChangeHistory::writeCsv(records(), QLocale::system(), path);
}

const ChangeRecord* TfrmHistorico::selectedRecord() const
{
    const QModelIndexList rows = grdAlteracoes->selectionModel()->selectedRows();
    if (rows.isEmpty() || rows.first().row() >= m_model->rowCount())
        return nullptr;
    return &m_model->records()[rows.first().row()];
}

QString TfrmHistorico::restoreRefusal() const
{
    const ChangeRecord* record = selectedRecord();
    if (!record)
        return forms::messages::restaurarEscolha();
    if (record->operation != ChangeRecord::Operation::Update)
        return forms::messages::restaurarSoAlteracao();
    if (pendingOn(m_dataSet, record->rowId))
        return forms::messages::restaurarPendente();
    return {};
}

void TfrmHistorico::updateRestore()
{
    const QString refusal = restoreRefusal();
    btnRestaurar->setEnabled(refusal.isEmpty());
    btnRestaurar->setToolTip(refusal);
}

void TfrmHistorico::btnRestaurarClick()
{
    const ChangeRecord* selected = selectedRecord();
    if (!selected || !restoreRefusal().isEmpty())
        return;
    const ChangeRecord record = *selected; // the list is replaced by the next read
    const DeletionGuard::Busy busy(this);
    bool tried = false;
    runGuarded(m_prompter, [&] {
        const int row = rowWithKey(m_dataSet, record.rowId);
        if (row < 0)
            throw AppError(forms::messages::restaurarForaDaColeta(record.aps,
                                                                  periodText(record.inicio, record.termino)));
        const int column = m_dataSet.columnIndex(record.column);
        if (column < 0)
            throw AppError(forms::messages::restaurarCampoDesconhecido(record.column));
        const QString field = TfrmEditar::fieldCaption(record.column);
        const QString value = ChangeHistoryModel::valueText(record.column, record.before);
        const QVariant before = db::normalizedValue(m_dataSet.columns()[column].type, record.before);
        if (db::sameValue(m_dataSet.value(row, column), before)) {
            m_prompter.inform(forms::messages::restaurarJaTem(field, record.aps, value));
            return;
        }
        if (!m_prompter.ask(forms::messages::restaurarPergunta(field, record.aps, value),
                            Prompter::Default::Nao))
            return;
        // The main window's usual way to store a row: the highlight moves to it (storing
        // a change typed in another row first, as a click in the grid does), and the
        // update finds the field as it was read or is refused.
        m_dataSet.moveTo(row);
        m_dataSet.edit();
        m_dataSet.setFieldValue(record.column, before);
        tried = true;
        try {
            m_dataSet.post();
        } catch (const AppError&) {
            // The value was never typed by the user: nothing of it is kept pending.
            if (m_dataSet.state() == db::Query::State::Edit)
                m_dataSet.cancel();
            throw;
        }
    });
    // Stored or refused, the server's history has moved on: the restore itself, or the
    // colleague's change that refused it.
    if (tried)
        runGuarded(m_prompter, [this] { reload(); });
}

void TfrmHistorico::btnExportarCsvClick()
{
    const DeletionGuard::Busy busy(this);
    const QString name =
        exportFileName(QStringLiteral("Alterações PGMQ"), m_scope.period ? QString() : m_scope.aps,
                       m_scope.inicio, m_scope.termino, QStringLiteral("csv"));
    const QString suggested =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name);
    const QString path = askSavePath(exportarCsvText(), suggested, csvFilter());
    if (!path.isEmpty())
        runGuarded(m_prompter, [&] { exportCsv(path); });
}

void TfrmHistorico::btnAtualizarClick()
{
    const DeletionGuard::Busy busy(this);
    runGuarded(m_prompter, [this] { reload(); });
}
