#pragma once

#include "data/PanelTrend.h"

#include <QAbstractTableModel>
#include <QLocale>

class QChart;

// The Tendência tab's grid: one row per area, one column per period (oldest on the left),
// each cell the indicator's value in that period, red above its target and green at or
// below it, "—" where there is no value (the tooltip says why); the last column counts the
// periods above the target.
class TrendTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TrendTableModel(QLocale locale = QLocale::system(), QObject* parent = nullptr);

    void setTrend(PanelTrend trend);
    void setIndicator(pgmq::IndicatorId indicator);
    [[nodiscard]] const PanelTrend& trend() const { return m_trend; }
    [[nodiscard]] pgmq::IndicatorId indicator() const { return m_indicator; }

    // The first column names the area; a period's column is 1 + its place in the trend.
    static constexpr int areaColumn = 0;
    [[nodiscard]] int aboveColumn() const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;

private:
    [[nodiscard]] QString cellText(int area, int period) const;
    [[nodiscard]] QString cellTip(int area, int period) const;
    [[nodiscard]] QString periodHeader(int period) const;

    QLocale m_locale;
    PanelTrend m_trend;
    pgmq::IndicatorId m_indicator = pgmq::IndicatorId::Irs;
};

// A line per chosen area (rows of the trend) of the indicator against its target: a period
// without a value breaks the area's line there.
QChart* trendLines(pgmq::IndicatorId indicator, const PanelTrend& trend, const QList<int>& areas,
                   const QLocale& locale);
