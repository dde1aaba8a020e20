/*
 * Makes the grid's selection follow the query's current row: a new current index first moves the
 * query, and a selection change that would highlight any row but the query's current one is
 * dropped. While m_following is set, both calls pass straight to the base class, so the query's
 * own moves can be shown.
 */
#include "widgets/QueryRowSelection.h"

#include "core/CommandGuard.h"
#include "db/Query.h"
#include "widgets/QueryTableModel.h"

#include <algorithm>

QueryRowSelection::QueryRowSelection(QueryTableModel* model, Prompter& prompter, QObject* parent)
    : QItemSelectionModel(model, parent), m_model(model), m_prompter(prompter)
{
}

void QueryRowSelection::setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command)
{
    // An invalid index (clearing the current item) needs no query move.
    if (!m_following && index.isValid() && !moveQueryTo(index.row()))
        return;
    QItemSelectionModel::setCurrentIndex(index, command);
}

void QueryRowSelection::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command)
{
    if (!m_following && !keepsQueryRow(selection, command))
        return;
    QItemSelectionModel::select(selection, command);
}

bool QueryRowSelection::moveQueryTo(int row)
{
    db::Query& q = m_model->query();
    if (row == q.currentRow())
        return true;
    // Judged by where the query ends up: a move the query refuses leaves currentRow unchanged, so
    // false keeps the old highlight.
    runGuarded(m_prompter, [&] { q.moveTo(row); });
    return q.currentRow() == row;
}

bool QueryRowSelection::keepsQueryRow(const QItemSelection& selection,
                                      QItemSelectionModel::SelectionFlags command) const
{
    // Only the query's current row may be highlighted, and it stays highlighted.
    const int current = m_model->query().currentRow();
    // With no current row there is nothing to hold, so any selection passes.
    if (current < 0)
        return true;
    if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return false;
    // An empty selection changes nothing unless it clears, which would remove the current row's
    // highlight.
    if (selection.isEmpty())
        return !(command & QItemSelectionModel::Clear);
    // A range passes only when it covers the current row alone, e.g. rows 3 to 3 while row 3 is
    // current.
    return std::all_of(selection.cbegin(), selection.cend(), [current](const QItemSelectionRange& r) {
        return r.top() == current && r.bottom() == current;
    });
}
