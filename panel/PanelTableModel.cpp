#include "panel/PanelTableModel.h"

#include "data/Messages.h"
#include "panel/Messages.h"

#include <QColor>

namespace {

QColor aboveColor()
{
    return {0xC6, 0x28, 0x28};
}
QColor belowColor()
{
    return {0x2E, 0x7D, 0x32};
}

} // namespace

PanelTableModel::PanelTableModel(QLocale locale, Label label, QObject* parent)
    : QAbstractTableModel(parent), m_locale(std::move(locale)), m_label(label)
{
}

void PanelTableModel::setRows(QVector<PanelRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int PanelTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int PanelTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(shownColumns().size());
}

namespace {

constexpr int subscribersAt = pgmq::countIndex(pgmq::NrAssinantes);
static_assert(subscribersAt >= 0);

// The ratios of the catalogue in its order, which the named columns above assume.
constexpr bool ratiosAreIrsThenIredc()
{
    int n = 0;
    for (const pgmq::Indicator& i : pgmq::indicators) {
        if (!i.isRatio())
            continue;
        if ((n == 0 && i.id != pgmq::IndicatorId::Irs) || (n == 1 && i.id != pgmq::IndicatorId::Iredc))
            return false;
        ++n;
    }
    return n == 2;
}
static_assert(ratiosAreIrsThenIredc(), "PanelTableModel::Column names IRS and IREDC where they fall");

} // namespace

const QVector<PanelTableModel::Shown>& PanelTableModel::shownColumns()
{
    static const QVector<Shown> columns = [] {
        QVector<Shown> all = {{Shown::Label, {}}, {Shown::Subscribers, {}}};
        for (const pgmq::IndicatorId ratio : PanelData::ratios())
            all << Shown{Shown::Value, ratio} << Shown{Shown::Target, ratio};
        for (const PanelData::Share share : PanelData::shares())
            all << Shown{Shown::Share, share};
        return all;
    }();
    return columns;
}

QString PanelTableModel::headerText(int column) const
{
    const Shown shown = shownColumns().value(column);
    const pgmq::Indicator& indicator = pgmq::indicator(shown.indicator);
    const QString name = indicator.name.toString();
    switch (shown.what) {
    case Shown::Label:
        return m_label == Label::Area ? panel::messages::apsTitulo() : panel::messages::periodoTitulo();
    case Shown::Subscribers:
        return panel::messages::assinantesTitulo();
    case Shown::Value:
        return panel::messages::valorTitulo(name, pgmq::unitSign(indicator.unit));
    case Shown::Target:
        return panel::messages::metaTitulo(name, pgmq::targetText(indicator));
    case Shown::Share:
        break;
    }
    return panel::messages::valorTitulo(name, pgmq::unitSign(pgmq::Unit::Percent));
}

QString PanelTableModel::cellText(int row, int column) const
{
    const PanelRow& r = m_rows[row];
    const Shown shown = shownColumns().value(column);
    switch (shown.what) {
    case Shown::Label:
        return m_label == Label::Area ? r.aps : PanelData::periodText(r, m_locale);
    case Shown::Subscribers:
        return r.counts[subscribersAt] ? QString::number(*r.counts[subscribersAt]) : QString();
    case Shown::Value:
        return PanelData::valueText(r, shown.indicator, m_locale);
    case Shown::Target:
        return PanelData::targetPlaceText(r, shown.indicator);
    case Shown::Share:
        break;
    }
    return PanelData::shareText(r, shown.indicator, m_locale);
}

QVariant PanelTableModel::cellColor(int row, int column) const
{
    const PanelRow& r = m_rows[row];
    const Shown shown = shownColumns().value(column);
    if (!r.figures || (shown.what != Shown::Value && shown.what != Shown::Target))
        return {};
    return r.figures->above(shown.indicator) ? aboveColor() : belowColor();
}

QVariant PanelTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const PanelRow& r = m_rows[index.row()];
    const int column = index.column();
    const Shown shown = shownColumns().value(column);
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), column);
    case Qt::ForegroundRole:
        return cellColor(index.row(), column);
    case Qt::ToolTipRole:
        return r.figures ? QVariant() : QVariant(data::messages::semAssinantes());
    case Qt::TextAlignmentRole:
        return shown.what == Shown::Label ? QVariant() : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
    case SortRole:
        if (shown.what == Shown::Label)
            return m_label == Label::Area ? QVariant(r.aps) : QVariant(r.inicio);
        if (shown.what == Shown::Subscribers)
            return r.counts[subscribersAt].value_or(0);
        if (!r.figures)
            return -1e300;
        if (shown.what == Shown::Value || shown.what == Shown::Target)
            return r.figures->value(shown.indicator);
        return PanelData::parts(*r.figures, shown.indicator).shares[0];
    default:
        return {};
    }
}

QVariant PanelTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return headerText(section);
}
