#pragma once

#include <QItemSelectionModel>

class Prompter;
class QueryTableModel;

// The grid's selection, held to the query's current row. Every way the view can move its
// highlight (mouse, keyboard, the selection model's own calls) passes through here before
// anything is drawn: the query moves first, and when it refuses (a changed row that the
// server will not store) the highlight does not move at all. Putting the highlight back
// afterwards would lose against the view, which selects the clicked row once the handler
// has returned.
class QueryRowSelection : public QItemSelectionModel
{
public:
    QueryRowSelection(QueryTableModel* model, Prompter& prompter, QObject* parent = nullptr);

    // While the grid follows a query that moved by itself, there is nothing to ask.
    void setFollowing(bool following) { m_following = following; }
    [[nodiscard]] bool isFollowing() const { return m_following; }

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;
    using QItemSelectionModel::select;

private:
    bool moveQueryTo(int row);
    [[nodiscard]] bool keepsQueryRow(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) const;

    QueryTableModel* m_model;
    Prompter& m_prompter;
    bool m_following = false;
};
