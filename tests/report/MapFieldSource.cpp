/*
 * Holds a row's values in a hash keyed by the lower-cased name, so set, remove and fieldValue each
 * match a name whatever its letter case. pgmqRow starts from the counts listed there at 0, one
 * subscriber, area Campinas and March 2024. A name never set makes fieldValue throw AppError with
 * the field-not-found message, prefixed by tblPgmq.
 */
#include "tests/report/MapFieldSource.h"

#include "core/AppError.h"
#include "db/Messages.h"

#include <QDate>

MapFieldSource::MapFieldSource(std::initializer_list<std::pair<QString, QVariant>> values)
{
    for (const auto& [name, value] : values)
        set(name, value);
}

MapFieldSource MapFieldSource::pgmqRow()
{
    MapFieldSource row;
    for (const char* name :
         {"nr_01", "nr_02_a", "nr_02_b", "nr_03_a", "nr_03_b", "nr_03_c", "nr_04_a", "nr_04_b", "nr_04_c",
          "nr_05_a", "nr_05_b", "nr_08_a", "nr_09_a", "nr_09_b", "nr_09_c", "nr_10_a", "nr_10_b", "nr_10_c"})
        row.set(QLatin1String(name), 0);
    row.set(QStringLiteral("NR_ASSINANTES"), 1);
    row.set(QStringLiteral("TX_APS"), QStringLiteral("Campinas"));
    row.set(QStringLiteral("TP_SITUACAO"), QStringLiteral("C"));
    row.set(QStringLiteral("DT_INICIO"), QDate(2024, 3, 1));
    row.set(QStringLiteral("DT_TERMINO"), QDate(2024, 3, 31));
    return row;
}

void MapFieldSource::set(const QString& name, const QVariant& value)
{
    // Lower-casing here, in remove and in fieldValue is what lets names match whatever their case;
    // setting the same name twice replaces the earlier value.
    m_values.insert(name.toLower(), value);
}

void MapFieldSource::remove(const QString& name)
{
    m_values.remove(name.toLower());
}

QVariant MapFieldSource::fieldValue(const QString& name) const
{
    const auto it = m_values.constFind(name.toLower());
    if (it == m_values.constEnd())
        throw AppError(db::messages::prefixed(QStringLiteral("tblPgmq"), db::messages::fieldNotFound(name)));
    return *it;
}
