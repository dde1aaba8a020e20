#include "widgets/DataGrid.h"

#include "core/CommandGuard.h"
#include "db/Query.h"
#include "widgets/QueryTableModel.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <algorithm>

DataGrid::DataGrid(Prompter& prompter, QWidget* parent) : QTableView(parent), m_prompter(prompter)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(true);
    setShowGrid(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("▶")) + 12);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

void DataGrid::setQueryModel(QueryTableModel* model)
{
    m_model = model;
    setModel(model);
    applyColumnWidths();
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { highlightMoved(current); });
    connect(&model->query(), &db::Query::currentChanged, this, &DataGrid::followQuery);
    connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::followQuery);
}

void DataGrid::applyColumnWidths()
{
    if (!m_model)
        return;
    // A digit is the widest common character of the grid's values (dates, counts).
    const int charWidth =
        std::max(fontMetrics().averageCharWidth(), fontMetrics().horizontalAdvance(QLatin1Char('0')));
    for (int i = 0; i < m_model->columns().size(); ++i)
        setColumnWidth(i, m_model->columns()[i].widthChars * charWidth + 16);
}

void DataGrid::followQuery()
{
    if (!m_model || m_syncing)
        return;
    const int row = m_model->query().currentRow();
    m_syncing = true;
    if (row >= 0 && row < m_model->rowCount()) {
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        setCurrentIndex(m_model->index(row, column));
        selectRow(row);
    } else {
        clearSelection();
    }
    m_syncing = false;
}

void DataGrid::highlightMoved(const QModelIndex& current)
{
    if (m_syncing || !m_model || !current.isValid())
        return;
    db::Query& q = m_model->query();
    if (current.row() == q.currentRow())
        return;
    // Moving off a changed row stores it; if the server refuses, the highlight stays put.
    runGuarded(m_prompter, [&] { q.moveTo(current.row()); });
    followQuery();
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    emit gridDoubleClicked();
}
