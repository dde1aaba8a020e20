#pragma once

#include "data/ChangeHistory.h"

#include <QAbstractTableModel>

// The change history as the history window lists it: one line per record, in the order
// given (newest first), every text made when it is drawn, so that thousands of records
// cost one vector and no widget each.
class ChangeHistoryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        When,
        Who,
        Area, // only in the period's view
        Field,
        Change,
        Note
    };

    explicit ChangeHistoryModel(bool withArea, QObject* parent = nullptr);

    void setRecords(QVector<ChangeRecord> records);
    [[nodiscard]] const QVector<ChangeRecord>& records() const { return m_records; }
    // The model's column that shows `column`; -1 when the view leaves it out.
    [[nodiscard]] int section(Column column) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;

    // How a value of `column` reads: "(vazio)" for none, a situation by its name.
    static QString valueText(const QString& column, const QVariant& value);
    // "Assinantes", "IIS no Prazo": the field as the edit dialog names it.
    static QString fieldText(const ChangeRecord& record);
    static QString changeText(const ChangeRecord& record);

private:
    [[nodiscard]] Column columnAt(int section) const;

    bool m_withArea;
    QVector<ChangeRecord> m_records;
};
