#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <functional>

namespace db {
class Query;
}

// A table model over a query with a fixed list of columns (not the query's own field
// list). It shows values only: the grid edits nothing in place.
class QueryTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct ColumnSpec
    {
        QString field;
        QString title;
        int widthChars = 10;
        bool readOnly = false;
        // How a value is shown; by default dates as dd/mm/yyyy and the rest as text.
        std::function<QString(const QVariant&)> display;
    };

    QueryTableModel(db::Query& query, QList<ColumnSpec> columns, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

    [[nodiscard]] const QList<ColumnSpec>& columns() const { return m_columns; }
    [[nodiscard]] db::Query& query() const { return m_query; }
    // The text shown for a value with the default rules.
    static QString defaultText(const QVariant& value);

private:
    void rowIndicatorChanged();

    db::Query& m_query;
    QList<ColumnSpec> m_columns;
    int m_indicatorRow = -1;
};
