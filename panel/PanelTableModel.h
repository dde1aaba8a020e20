#pragma once

#include "data/PanelData.h"

#include <QAbstractTableModel>
#include <QLocale>

// The period tab's grid: one row per area, with the subscribers, IRS and IREDC with their
// targets, and the first share of the other indicators. Above the target is red, at or
// below green; an area without figures shows "—" and says why in the tooltip. SortRole
// holds the number behind each cell (an area without figures sorts first).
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
    [[nodiscard]] const QVector<PanelRow>& rows() const { return m_rows; }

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
            Share
        } what = Label;
        pgmq::IndicatorId indicator = pgmq::IndicatorId::Irs;
    };
    static const QVector<Shown>& shownColumns();

    QLocale m_locale;
    Label m_label;
    QVector<PanelRow> m_rows;
};
