#pragma once

#include <QTableView>

class Prompter;
class QueryRowSelection;
class QueryTableModel;

// A read-only grid over a query: whole rows are selected, nothing is edited in place and
// the keyboard neither inserts nor deletes rows. The highlighted row is the query's current
// row both ways: moving the highlight moves the query (storing a changed pending row
// first; when that is refused, the highlight stays), and a query that moves moves the
// highlight.
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    DataGrid(Prompter& prompter, QWidget* parent = nullptr);
    void setQueryModel(QueryTableModel* model);
    // Widths in characters of the grid's font.
    void applyColumnWidths();

signals:
    void gridDoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void followQuery();

    Prompter& m_prompter;
    QueryTableModel* m_model = nullptr;
    QueryRowSelection* m_selection = nullptr;
};
