#include "panel/PanelTableModel.h"

#include "data/Messages.h"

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
    return parent.isValid() ? 0 : FirstShare + static_cast<int>(PanelData::shares().size());
}

QString PanelTableModel::headerText(int column) const
{
    switch (column) {
    case Aps:
        return m_label == Label::Area ? QStringLiteral("A.P.S.") : QStringLiteral("Período");
    case Assinantes:
        return QStringLiteral("Assinantes");
    case Irs:
        return QStringLiteral("IRS (%)");
    case IrsMeta:
        return QStringLiteral("IRS: meta 2%");
    case Iredc:
        return QStringLiteral("IREDC (‰)");
    case IredcMeta:
        return QStringLiteral("IREDC: meta 2‰");
    default:
        return PanelData::shareName(PanelData::shares().value(column - FirstShare)) + QStringLiteral(" (%)");
    }
}

QString PanelTableModel::cellText(int row, int column) const
{
    const PanelRow& r = m_rows[row];
    switch (column) {
    case Aps:
        return m_label == Label::Area ? r.aps : PanelData::periodText(r, m_locale);
    case Assinantes:
        return r.counts[0] ? QString::number(*r.counts[0]) : QString();
    case Irs:
        return PanelData::irsText(r, m_locale);
    case IrsMeta:
        return PanelData::irsTargetText(r);
    case Iredc:
        return PanelData::iredcText(r, m_locale);
    case IredcMeta:
        return PanelData::iredcTargetText(r);
    default:
        return PanelData::shareText(r, PanelData::shares().value(column - FirstShare), m_locale);
    }
}

QVariant PanelTableModel::cellColor(int row, int column) const
{
    const PanelRow& r = m_rows[row];
    if (!r.figures)
        return {};
    if (column == Irs || column == IrsMeta)
        return r.figures->irsAbove() ? aboveColor() : belowColor();
    if (column == Iredc || column == IredcMeta)
        return r.figures->iredcAbove() ? aboveColor() : belowColor();
    return {};
}

QVariant PanelTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const PanelRow& r = m_rows[index.row()];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), column);
    case Qt::ForegroundRole:
        return cellColor(index.row(), column);
    case Qt::ToolTipRole:
        return r.figures ? QVariant() : QVariant(data::messages::semAssinantes());
    case Qt::TextAlignmentRole:
        return column == Aps ? QVariant() : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
    case SortRole:
        if (column == Aps)
            return m_label == Label::Area ? QVariant(r.aps) : QVariant(r.inicio);
        if (column == Assinantes)
            return r.counts[0].value_or(0);
        if (!r.figures)
            return -1e300;
        if (column == Irs || column == IrsMeta)
            return r.figures->irs;
        if (column == Iredc || column == IredcMeta)
            return r.figures->iredc;
        return PanelData::parts(*r.figures, PanelData::shares().value(column - FirstShare)).shares[0];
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
