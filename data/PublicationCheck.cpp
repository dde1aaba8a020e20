/*
 * Looks over one period's PGMQ rows before they are published and lists what needs a second look.
 * read fetches the period's rows through readPeriod, and also the previous period's rows when
 * PeriodComparison finds one. check then holds each row against the twenty service areas, its own
 * counts and the same area's row of the previous period. Findings are gathered per area in a map
 * keyed by name, so they follow the area names after the one period-wide finding. fieldCaption and
 * line turn columns and findings into text.
 */
#include "data/PublicationCheck.h"

#include "core/LocaleDates.h"
#include "data/DecimalText.h"
#include "data/Messages.h"
#include "data/PeriodCommands.h"
#include "data/PgmqCatalogue.h"
#include "data/ServiceAreas.h"
#include "db/Connection.h"
#include "db/Query.h"

#include <QMap>

namespace {

// An index among all count columns; check pairs row.counts[i] with countColumns[i]. NrAssinantes
// is the first count column, so this is 0.
constexpr int subscribersAt = pgmq::countIndex(pgmq::NrAssinantes);
static_assert(subscribersAt >= 0);

const pgmq::Column& columnOf(QLatin1StringView name)
{
    return pgmq::columns[static_cast<size_t>(pgmq::columnIndex(name))];
}

// The indicator whose parts or ratio count a column is; null for the others (the
// subscribers are the `per` of two, and named on their own).
const pgmq::Indicator* indicatorOf(QLatin1StringView column)
{
    // Only the counts are searched, not `per`, and the first indicator in summary order wins.
    for (const pgmq::Indicator& indicator : pgmq::indicators) {
        for (int c = 0; c < indicator.countCount; ++c) {
            if (pgmq::sameName(indicator.counts[static_cast<size_t>(c)], column))
                return &indicator;
        }
    }
    return nullptr;
}

QString periodText(const QDate& inicio, const QDate& termino, const QLocale& locale)
{
    const QString pattern = QStringLiteral("dd/MM/yyyy");
    return LocaleDates::format(inicio, pattern, locale) + QStringLiteral(" a ") +
           LocaleDates::format(termino, pattern, locale);
}

} // namespace

QString PublicationCheck::fieldCaption(QLatin1StringView name)
{
    const pgmq::Column& column = columnOf(name);
    // A column without a caption shows its table name. Nr01 gives "IRS: nr_01", Nr03A gives "ICCo:
    // Prazo de 24h", and the subscribers give plain "Assinantes".
    const QString caption = column.caption.isEmpty() ? QString(column.name) : column.caption.toString();
    const pgmq::Indicator* indicator = indicatorOf(name);
    if (indicator)
        return indicator->name.toString() + QStringLiteral(": ") + caption;
    return caption;
}

QString PublicationCheck::line(const PublicationFinding& finding)
{
    // An empty area stands for the whole period and is written as the period message.
    return (finding.aps.isEmpty() ? data::messages::conferenciaPeriodo() : finding.aps) +
           QStringLiteral("; ") + finding.field + QStringLiteral("; ") + finding.why;
}

QVector<PublicationFinding> PublicationCheck::check(const QVector<PanelRow>& period,
                                                    const QVector<PanelRow>& previous, double factor)
{
    // The default locale: the system's unless the program set another.
    const QLocale locale;
    QVector<PublicationFinding> findings;
    // comboItems starts with the all-areas item; dropping it leaves the area list.
    const QStringList twenty = ServiceAreas::comboItems().mid(1);
    const QString areaField = columnOf(pgmq::TxAps).caption.toString();
    if (period.size() != twenty.size())
        findings << PublicationFinding{{},
                                       areaField,
                                       data::messages::conferenciaAreas(static_cast<int>(period.size()),
                                                                        static_cast<int>(twenty.size()))};

    // By area, in name order: the areas of the list that have no row fall in their place.
    QMap<QString, QVector<PublicationFinding>> byArea;
    // QHash::insert replaces an existing entry, so if the previous period held two rows of one
    // area, the later one is compared.
    QHash<QString, const PanelRow*> before;
    for (const PanelRow& row : previous)
        before.insert(row.aps, &row);
    for (const QString& area : twenty) {
        const bool present =
            std::any_of(period.begin(), period.end(), [&](const PanelRow& row) { return row.aps == area; });
        if (!present)
            byArea[area] << PublicationFinding{area, areaField, data::messages::conferenciaSemLinha()};
    }

    for (const PanelRow& row : period) {
        // Touching the map creates the area's list even when no finding follows; an empty list
        // adds nothing at the end.
        QVector<PublicationFinding>& found = byArea[row.aps];
        const auto add = [&](const QString& field, const QString& why) {
            found << PublicationFinding{row.aps, field, why};
        };
        if (!twenty.contains(row.aps))
            add(areaField, data::messages::conferenciaForaDaLista());

        const std::optional<qint64> subscribers = row.counts[subscribersAt];
        // An empty optional equals neither 1 nor 0, so a missing subscriber count is reported only
        // by the loop below, as empty.
        if (subscribers == 1)
            add(fieldCaption(pgmq::NrAssinantes), data::messages::conferenciaAindaUm());
        else if (subscribers == 0)
            add(fieldCaption(pgmq::NrAssinantes), data::messages::conferenciaZero());
        for (int i = 0; i < PanelCounts::size; ++i) {
            const QLatin1StringView name = pgmq::countColumns[static_cast<size_t>(i)];
            const std::optional<qint64> value = row.counts[i];
            if (!value)
                add(fieldCaption(name), data::messages::conferenciaVazio());
            else if (*value < 0)
                add(fieldCaption(name), data::messages::conferenciaNegativo(QString::number(*value)));
        }

        const PanelRow* last = before.value(row.aps);
        for (const pgmq::Indicator& indicator : pgmq::indicators) {
            if (!indicator.isRatio())
                continue;
            const std::optional<qint64> count = row.counts[pgmq::countIndex(indicator.counts[0])];
            const std::optional<qint64> per = row.counts[pgmq::countIndex(indicator.per)];
            // Checked only when both counts are there and the `per` is above 0. 250 complaints
            // over 200 subscribers gives a finding; 200 over 200 does not.
            if (count && per && *per > 0 && *count > *per)
                add(fieldCaption(indicator.counts[0]),
                    data::messages::conferenciaAcimaDoTodo(indicator.name.toString(), QString::number(*count),
                                                           fieldCaption(indicator.per),
                                                           QString::number(*per)));
            // A jump needs the area's row in the previous period and figures on both rows.
            if (!last || !last->figures || !row.figures)
                continue;
            const double now = row.figures->value(indicator.id);
            const double then = last->figures->value(indicator.id);
            if (now <= 0 || then <= 0)
                continue;
            // The larger value over the smaller, so a fall counts like a rise. 0.5 then 2.0 gives
            // 4, above the default 3; a change of exactly the factor gives none.
            const double change = now > then ? now / then : then / now;
            if (change > factor)
                add(indicator.name.toString(),
                    data::messages::conferenciaSalto(
                        formatTwoDecimals(then, locale), formatTwoDecimals(now, locale),
                        periodText(last->inicio, last->termino, locale), formatTwoDecimals(factor, locale)));
        }
    }
    // QMap iterates in key order, which puts the areas in name order after the period-wide
    // finding.
    for (auto it = byArea.cbegin(); it != byArea.cend(); ++it)
        findings << it.value();
    return findings;
}

PeriodDates PublicationCheck::previousPeriod(db::Connection& connection, const QDate& inicio)
{
    // With no previous period this returns default PeriodDates, whose null start makes read skip
    // the second query.
    return PeriodComparison::readPrevious(connection, inicio).value_or(PeriodDates{});
}

QVector<PanelRow> PublicationCheck::readPeriod(db::Connection& connection, const QDate& inicio,
                                               const QDate& termino)
{
    db::Query query(connection);
    query.setObjectName(QStringLiteral("tblConferencia"));
    query.setSql(PeriodCommands::selectionStatement(inicio, termino, QLocale::system(), connection));
    query.open();
    return PanelData::readRows(query);
}

QVector<PublicationFinding> PublicationCheck::read(db::Connection& connection, const QDate& inicio,
                                                   const QDate& termino, double factor)
{
    const QVector<PanelRow> rows = readPeriod(connection, inicio, termino);
    const PeriodDates before = previousPeriod(connection, inicio);
    // Without a previous period the list is empty, so check finds no jumps.
    const QVector<PanelRow> previous =
        before.inicio.isValid() ? readPeriod(connection, before.inicio, before.termino) : QVector<PanelRow>();
    return check(rows, previous, factor);
}
