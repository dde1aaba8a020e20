/*
 * Typed reads over the subclass's fieldValue; each one turns NULL into the type's empty value
 * instead of converting it.
 */
#include "db/FieldSource.h"

namespace db {

qint64 FieldSource::asInteger(const QString& name) const
{
    const QVariant v = fieldValue(name);
    return v.isNull() ? 0 : v.toLongLong();
}

QString FieldSource::asText(const QString& name) const
{
    const QVariant v = fieldValue(name);
    return v.isNull() ? QString() : v.toString();
}

QDateTime FieldSource::asDateTime(const QString& name) const
{
    const QVariant v = fieldValue(name);
    if (v.isNull())
        return {};
    // A date-only value becomes that day at 00:00.
    if (v.typeId() == QMetaType::QDate)
        return {v.toDate(), QTime(0, 0)};
    return v.toDateTime();
}

QDate FieldSource::asDate(const QString& name) const
{
    const QVariant v = fieldValue(name);
    if (v.isNull())
        return {};
    // A date-time keeps only its date part; any other value goes through toDate.
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

} // namespace db
