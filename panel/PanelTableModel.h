#pragma once

#include "data/PanelData.h"
#include "data/PeriodComparison.h"

#include <QAbstractTableModel>
#include <QLocale>
#include <QSortFilterProxyModel>

// The period tab's grid: one row per area, with the subscribers, IRS and IREDC with their
// targets, and the first share of the other indicators. Above the target is red, at or
// below green; an area without figures shows "—" and says why in the tooltip. SortRole
// holds the number behind each cell (an area without figures sorts first).
// The areas of a period end with their totals ("Total": PanelData::totalRow, its target
// columns saying how many areas are above), in bold. Given the earlier periods
// (setComparison), each ratio gets two more columns, after all the others: its change
// against the previous period and against the year before, green where it improved.
class PanelTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The columns follow the catalogue: the label and the subscribers, each indicator with
    // a target (its value, then its place against the target), then the first share of each
    // indicator made of parts (PanelData::shares()). The names say where they fall.
    enum Column
    {
        Aps,
        Assinantes,
        Irs,
        IrsMeta,
        Iredc,
        IredcMeta,
        FirstShare
    };
    static constexpr int SortRole = Qt::UserRole + 1;
    // True on the line of the totals.
    static constexpr int TotalRole = Qt::UserRole + 2;
    // What the first column names: the area (one period, many areas) or the period (the
    // history of one area).
    enum class Label
    {
        Area,
        Period
    };

    explicit PanelTableModel(QLocale locale = QLocale::system(), Label label = Label::Area,
                             QObject* parent = nullptr);

    void setRows(QVector<PanelRow> rows);
    // The areas (or periods), without the totals.
    [[nodiscard]] const QVector<PanelRow>& rows() const { return m_rows; }
    void setComparison(PeriodComparison comparison);
    [[nodiscard]] const PeriodComparison& comparison() const { return m_comparison; }
    // Whether the last line is the totals': the areas of a period have them, a history not.
    [[nodiscard]] bool hasTotal() const { return m_total.has_value(); }
    [[nodiscard]] bool isTotal(int row) const { return m_total && row == m_rows.size(); }
    // The change column of an indicator against an earlier period; -1 without a comparison.
    [[nodiscard]] int changeColumn(pgmq::IndicatorId indicator, PeriodComparison::Against against) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;

    // The text of a cell as the grid and the printed panel show it.
    [[nodiscard]] QString cellText(int row, int column) const;
    [[nodiscard]] QString headerText(int column) const;
    // Red above the target, green at or below it; invalid for any other cell.
    [[nodiscard]] QVariant cellColor(int row, int column) const;
    [[nodiscard]] QString cellToolTip(int row, int column) const;

private:
    // What each column shows, and of which indicator.
    struct Shown
    {
        enum What
        {
            Label,
            Subscribers,
            Value,
            Target,
            Share,
            Change
        } what = Label;
        pgmq::IndicatorId indicator = pgmq::IndicatorId::Irs;
        PeriodComparison::Against against = PeriodComparison::Against::Previous;
    };
    [[nodiscard]] const QVector<Shown>& shownColumns() const;
    [[nodiscard]] const PanelRow& rowAt(int row) const;

    QLocale m_locale;
    Label m_label;
    QVector<PanelRow> m_rows;
    std::optional<PanelRow> m_total;
    PeriodComparison m_comparison;
};

// The period's grid sorted by any column, the totals kept last in either order.
class PanelSortModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    [[nodiscard]] bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
