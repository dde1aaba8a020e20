#include "widgets/DataGrid.h"

#include "db/Query.h"
#include "widgets/QueryRowSelection.h"
#include "widgets/QueryTableModel.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <algorithm>

DataGrid::DataGrid(Prompter& prompter, QWidget* parent) : QTableView(parent), m_prompter(prompter)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab go to the neighbouring controls, as in the rest of the window,
    // instead of walking every cell and storing rows on the way.
    setTabKeyNavigation(false);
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
    QItemSelectionModel* standard = selectionModel();
    m_selection = new QueryRowSelection(model, m_prompter, this);
    setSelectionModel(m_selection);
    delete standard;
    applyColumnWidths();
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
    if (!m_model)
        return;
    if (m_selection->isFollowing())
        return;
    const int row = m_model->query().currentRow();
    m_selection->setFollowing(true);
    if (row >= 0 && row < m_model->rowCount()) {
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        setCurrentIndex(m_model->index(row, column));
        selectRow(row);
    } else {
        clearSelection();
    }
    m_selection->setFollowing(false);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    // Only a double-click that ended on the highlighted row acts on it: when the query
    // refused to move there, the row clicked is not the row the report would describe.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (m_model && index.isValid() && index.row() != m_model->query().currentRow())
        return;
    emit gridDoubleClicked();
}
