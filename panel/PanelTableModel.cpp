/*
 * Serves the panel's rows to the grid and to the printed panel with the same texts, colours and
 * tooltips. setRows stores the rows and, for areas, adds a totals line built by PanelData, which
 * rowAt reaches at the index just past the areas. The columns come from one of two lists that are
 * built once and shared by every model: the plain list, or the plain list followed by change
 * columns. Which list is used depends on whether a comparison was set. cellText, cellColor and
 * cellToolTip work by row and column, and data maps Qt roles onto them. PanelSortModel keeps the
 * totals last in either sort order.
 */
#include "panel/PanelTableModel.h"

#include "data/Messages.h"
#include "panel/Messages.h"

#include <QColor>
#include <QFont>

namespace {

QColor aboveColor()
{
    // Red marks values above the target and changes for the worse.
    return {0xC6, 0x28, 0x28};
}
QColor belowColor()
{
    // Green marks values at or below the target and changes for the better.
    return {0x2E, 0x7D, 0x32};
}

} // namespace

PanelTableModel::PanelTableModel(QLocale locale, Label label, QObject* parent)
    : QAbstractTableModel(parent), m_locale(std::move(locale)), m_label(label)
{
}

void PanelTableModel::setRows(QVector<PanelRow> rows)
{
    // A reset lets views drop the old row count, which includes or leaves out the totals line.
    beginResetModel();
    m_rows = std::move(rows);
    m_total.reset();
    // Only a model labelled by area can have totals, and only when PanelData::hasTotal allows
    // them.
    if (m_label == Label::Area && PanelData::hasTotal(m_rows))
        m_total = PanelData::totalRow(m_rows);
    endResetModel();
}

void PanelTableModel::setComparison(PeriodComparison comparison)
{
    // The column count changes with the comparison, so views must be reset.
    beginResetModel();
    m_comparison = std::move(comparison);
    endResetModel();
}

const PanelRow& PanelTableModel::rowAt(int row) const
{
    // The index just past the areas selects the totals line.
    return isTotal(row) ? *m_total : m_rows[row];
}

int PanelTableModel::rowCount(const QModelIndex& parent) const
{
    // For example, 12 areas with their totals give 13 rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size()) + (m_total ? 1 : 0);
}

int PanelTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(shownColumns().size());
}

namespace {

// The position of the subscriber count in each row's counts. The static_assert rejects a catalogue
// without it when compiling.
constexpr int subscribersAt = pgmq::countIndex(pgmq::NrAssinantes);
static_assert(subscribersAt >= 0);

// The ratios of the catalogue in its order, which the named columns above assume.
constexpr bool ratiosAreIrsThenIredc()
{
    // Walks the catalogue's ratios in order and requires exactly two: IRS first, then IREDC.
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

const QVector<PanelTableModel::Shown>& PanelTableModel::shownColumns() const
{
    // Built on first use and shared by all models. With the two ratios, columns 0 to 5 are the
    // label, the subscribers and each ratio's value and target, matching Column, and the shares
    // start at FirstShare.
    static const QVector<Shown> columns = [] {
        QVector<Shown> all = {{Shown::Label, {}}, {Shown::Subscribers, {}}};
        for (const pgmq::IndicatorId ratio : PanelData::ratios())
            all << Shown{Shown::Value, ratio} << Shown{Shown::Target, ratio};
        for (const PanelData::Share share : PanelData::shares())
            all << Shown{Shown::Share, share};
        return all;
    }();
    // The changes come after the columns above, so that those keep their places (Column);
    // the grid shows each beside its indicator. The shares' changes are left out: two more
    // columns for each of six indicators would not fit the window beside the rest.
    static const QVector<Shown> compared = [] {
        // Adds one column against the previous period and one against the year before for each
        // ratio, so four columns after the shares.
        QVector<Shown> all = columns;
        for (const pgmq::IndicatorId ratio : PanelData::ratios()) {
            for (const auto against :
                 {PeriodComparison::Against::Previous, PeriodComparison::Against::YearBefore})
                all << Shown{Shown::Change, ratio, against};
        }
        return all;
    }();
    return m_comparison.isEmpty() ? columns : compared;
}

int PanelTableModel::changeColumn(pgmq::IndicatorId indicator, PeriodComparison::Against against) const
{
    const QVector<Shown>& shown = shownColumns();
    // Without a comparison the list has no change columns, so the result is -1.
    for (qsizetype c = 0; c < shown.size(); ++c) {
        if (shown[c].what == Shown::Change && shown[c].indicator == indicator && shown[c].against == against)
            return static_cast<int>(c);
    }
    return -1;
}

QString PanelTableModel::headerText(int column) const
{
    // QVector::value gives a default Shown for an unknown column, which is treated as the label
    // column.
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
    case Shown::Change:
        return shown.against == PeriodComparison::Against::Previous ? panel::messages::variacaoAnterior(name)
                                                                    : panel::messages::variacaoAnoAntes(name);
    case Shown::Share:
        break;
    }
    // Share columns are headed as a percentage of their indicator.
    return panel::messages::valorTitulo(name, pgmq::unitSign(pgmq::Unit::Percent));
}

QString PanelTableModel::cellText(int row, int column) const
{
    const PanelRow& r = rowAt(row);
    const Shown shown = shownColumns().value(column);
    switch (shown.what) {
    case Shown::Label:
        // The totals line keeps its own label even in a model labelled by period.
        return m_label == Label::Area || isTotal(row) ? r.aps : PanelData::periodText(r, m_locale);
    case Shown::Subscribers:
        // A row without a subscriber count shows an empty cell.
        return r.counts[subscribersAt] ? QString::number(*r.counts[subscribersAt]) : QString();
    case Shown::Value:
        return PanelData::valueText(r, shown.indicator, m_locale);
    case Shown::Target:
        // On the totals line, the target column counts the areas above their targets.
        return isTotal(row) ? PanelData::aboveCountText(m_rows, shown.indicator)
                            : PanelData::targetPlaceText(r, shown.indicator);
    case Shown::Change:
        // The totals are not compared: the earlier periods may hold other areas.
        return isTotal(row) ? QString()
                            : m_comparison.changeText(m_comparison.change(r, shown.against, shown.indicator));
    case Shown::Share:
        break;
    }
    return PanelData::shareText(r, shown.indicator, m_locale);
}

QVariant PanelTableModel::cellColor(int row, int column) const
{
    const PanelRow& r = rowAt(row);
    const Shown shown = shownColumns().value(column);
    // Rows without figures get no colour. Neither does the totals' target column, which holds a
    // count.
    if (!r.figures || (isTotal(row) && shown.what == Shown::Target))
        return {};
    if (shown.what == Shown::Change && !isTotal(row)) {
        // Only a better or a worse trend is coloured. Any other trend gets no colour.
        switch (m_comparison.change(r, shown.against, shown.indicator).trend) {
        case IndicatorChange::Trend::Better:
            return belowColor();
        case IndicatorChange::Trend::Worse:
            return aboveColor();
        default:
            return {};
        }
    }
    // Labels, subscribers and shares are never coloured.
    if (shown.what != Shown::Value && shown.what != Shown::Target)
        return {};
    return r.figures->above(shown.indicator) ? aboveColor() : belowColor();
}

QString PanelTableModel::cellToolTip(int row, int column) const
{
    const PanelRow& r = rowAt(row);
    if (isTotal(row)) {
        // The totals' tooltip gives the number of areas and names the areas without subscribers.
        QString tip = data::messages::totalDica(static_cast<int>(m_rows.size()));
        const QStringList without = PanelData::withoutSubscribers(m_rows);
        if (!without.isEmpty())
            tip += QLatin1Char('\n') + data::messages::totalSemAssinantes(without.join(QStringLiteral(", ")));
        return tip;
    }
    // Every cell of a row without figures explains why it has none.
    if (!r.figures)
        return data::messages::semAssinantes();
    const Shown shown = shownColumns().value(column);
    if (shown.what != Shown::Change)
        return {};
    return m_comparison.changeToolTip(m_comparison.change(r, shown.against, shown.indicator), shown.against,
                                      shown.indicator);
}

QVariant PanelTableModel::data(const QModelIndex& index, int role) const
{
    // Rejects indexes beyond the current rows and columns.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const PanelRow& r = rowAt(index.row());
    const int column = index.column();
    const Shown shown = shownColumns().value(column);
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), column);
    case Qt::ForegroundRole:
        return cellColor(index.row(), column);
    case Qt::ToolTipRole: {
        const QString tip = cellToolTip(index.row(), column);
        // An empty tip is returned as an invalid value, so no tooltip is shown.
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::FontRole:
        if (isTotal(index.row())) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::TextAlignmentRole:
        // Change columns are centred, labels keep the view's default alignment, and every other
        // column is right-aligned.
        if (shown.what == Shown::Change)
            return int(Qt::AlignCenter);
        return shown.what == Shown::Label ? QVariant() : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
    case TotalRole:
        return isTotal(index.row());
    case SortRole:
        if (shown.what == Shown::Label)
            return m_label == Label::Area ? QVariant(r.aps) : QVariant(r.inicio);
        if (shown.what == Shown::Subscribers)
            return r.counts[subscribersAt].value_or(0);
        // -1e300 sorts rows without figures before any real value in ascending order.
        if (!r.figures)
            return -1e300;
        if (shown.what == Shown::Change) {
            const IndicatorChange change = m_comparison.change(r, shown.against, shown.indicator);
            // A missing change sorts with the rows that have no figures.
            return change.trend == IndicatorChange::Trend::Missing ? -1e300 : change.difference;
        }
        if (shown.what == Shown::Value || shown.what == Shown::Target)
            return r.figures->value(shown.indicator);
        // A share column sorts by the first share of its indicator.
        return PanelData::parts(*r.figures, shown.indicator).shares[0];
    default:
        return {};
    }
}

QVariant PanelTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Change headings get their own tooltip. Every other role or orientation not displayed as text
    // goes to the base class.
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole &&
        shownColumns().value(section).what == Shown::Change)
        return panel::messages::variacaoDica();
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return headerText(section);
}

bool PanelSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // The sort compares in reverse for the descending order: the totals are then the
    // smallest, so that they stay last either way.
    const bool descending = sortOrder() == Qt::DescendingOrder;
    // In ascending order a totals row on the left is never less, so it ends last. In descending
    // order it is always less, which also puts it last.
    if (left.data(PanelTableModel::TotalRole).toBool())
        return descending;
    if (right.data(PanelTableModel::TotalRole).toBool())
        return !descending;
    return QSortFilterProxyModel::lessThan(left, right);
}
