/*
 * Shows a db::Query as a read-only Qt table whose columns come from a fixed list of specs, reading
 * row counts and values from the query on every call. The constructor ties the query's signals to
 * the model: any change in the number of rows resets it, a changed row repaints that row, and a
 * move of the current row or a change of state repaints the vertical header. The header marks only
 * the current row, with a symbol for its state, and m_indicatorRow remembers which row had the
 * mark so that both the old and new rows get repainted.
 */
#include "widgets/QueryTableModel.h"

#include "core/LocaleDates.h"
#include "db/Query.h"

QueryTableModel::QueryTableModel(db::Query& query, QList<ColumnSpec> columns, QObject* parent)
    : QAbstractTableModel(parent), m_query(query), m_columns(std::move(columns))
{
    // The query announces its changes after making them; a reset is the honest answer
    // for anything that changes the number of rows.
    const auto resetAll = [this] {
        beginResetModel();
        endResetModel();
        // Taken after the reset so that the next indicator change repaints the row marked now, not
        // one from before the reset.
        m_indicatorRow = m_query.currentRow();
    };
    connect(&m_query, &db::Query::reset, this, resetAll);
    connect(&m_query, &db::Query::rowsInserted, this, resetAll);
    connect(&m_query, &db::Query::rowRemoved, this, resetAll);
    connect(&m_query, &db::Query::rowChanged, this, [this](int row) {
        // A row number outside the current count is ignored rather than turned into an invalid
        // index.
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(&m_query, &db::Query::currentChanged, this, &QueryTableModel::rowIndicatorChanged);
    connect(&m_query, &db::Query::stateChanged, this, &QueryTableModel::rowIndicatorChanged);
}

void QueryTableModel::rowIndicatorChanged()
{
    // If the current row moves from 2 to 5, row 2 is repainted to clear its mark and row 5 to show
    // it; a state change on row 5 alone repaints row 5 twice.
    const int before = m_indicatorRow;
    m_indicatorRow = m_query.currentRow();
    const int n = rowCount();
    if (before >= 0 && before < n)
        emit headerDataChanged(Qt::Vertical, before, before);
    if (m_indicatorRow >= 0 && m_indicatorRow < n)
        emit headerDataChanged(Qt::Vertical, m_indicatorRow, m_indicatorRow);
}

int QueryTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_query.rowCount();
}

int QueryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QString QueryTableModel::defaultText(const QVariant& value)
{
    if (value.isNull())
        return {};
    // A QDateTime becomes the formatted date, a space, then the time, for example a date followed
    // by " 14:05:09".
    const QLocale locale = QLocale::system();
    if (value.typeId() == QMetaType::QDate)
        return LocaleDates::format(value.toDate(), QStringLiteral("dd/MM/yyyy"), locale);
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return LocaleDates::format(dt.date(), QStringLiteral("dd/MM/yyyy"), locale) + QLatin1Char(' ') +
               dt.time().toString(QStringLiteral("HH:mm:ss"));
    }
    return value.toString();
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const ColumnSpec& spec = m_columns[index.column()];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        // The field is looked up by name on each call; a name the query lacks gives a null value,
        // which the default text shows as empty.
        const int c = m_query.columnIndex(spec.field);
        const QVariant v = c < 0 ? QVariant() : m_query.value(index.row(), c);
        return spec.display ? spec.display(v) : defaultText(v);
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount())
            return {};
        if (role == Qt::DisplayRole)
            return m_columns[section].title;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }
    // Every row but the current one gets an empty display string, so the header shows no row
    // numbers; other roles get no value.
    if (role != Qt::DisplayRole || section != m_query.currentRow())
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    // The row indicator: which row is current, and whether it is being edited or is new.
    switch (m_query.state()) {
    case db::Query::State::Edit:
        return QStringLiteral("✎");
    case db::Query::State::Insert:
        return QStringLiteral("✱");
    default:
        return QStringLiteral("▶");
    }
}

Qt::ItemFlags QueryTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
