#include "db/ValueConversion.h"

#include "db/ClientApi.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimeZone>

namespace db {

namespace {

// "yyyy-mm-dd" as the server sends it; the zero date has no valid QDate.
QDate dateFromText(const char* d, unsigned long length)
{
    const auto digits = [d](int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; ++i)
            n = n * 10 + (d[i] - '0');
        return n;
    };
    if (length < 10)
        return {};
    return {digits(0, 4), digits(5, 2), digits(8, 2)};
}

} // namespace

bool isIntegerType(int t)
{
    return t == MYSQL_TYPE_TINY || t == MYSQL_TYPE_SHORT || t == MYSQL_TYPE_LONG || t == MYSQL_TYPE_INT24 ||
           t == MYSQL_TYPE_LONGLONG || t == MYSQL_TYPE_YEAR;
}

bool isDateTimeType(int t)
{
    return t == MYSQL_TYPE_DATETIME || t == MYSQL_TYPE_TIMESTAMP;
}

const QTimeZone& systemZone()
{
    struct Cache
    {
        QTimeZone zone;
        QByteArray tz;
        QElapsedTimer age;
    };
    thread_local Cache cache;
    const QByteArray tz = qgetenv("TZ");
    if (!cache.age.isValid() || cache.age.hasExpired(60000) || tz != cache.tz) {
        cache.zone = QTimeZone::systemTimeZone();
        cache.tz = tz;
        cache.age.start();
    }
    return cache.zone;
}

QVariant valueFromText(int type, const char* data, unsigned long length, const QTimeZone& zone)
{
    if (!data)
        return {};
    const QByteArray bytes = QByteArray::fromRawData(data, static_cast<qsizetype>(length));
    if (isIntegerType(type))
        return bytes.toLongLong();
    if (type == MYSQL_TYPE_FLOAT || type == MYSQL_TYPE_DOUBLE || type == MYSQL_TYPE_DECIMAL ||
        type == MYSQL_TYPE_NEWDECIMAL)
        return bytes.toDouble();
    // Parsed by hand: a format-driven parse costs more than the rest of reading a row.
    if (type == MYSQL_TYPE_DATE)
        return dateFromText(data, length);
    if (isDateTimeType(type)) {
        const QDate date = dateFromText(data, length);
        const auto two = [data](int at) { return (data[at] - '0') * 10 + (data[at + 1] - '0'); };
        const QTime time = length < 19 ? QTime(0, 0) : QTime(two(11), two(14), two(17));
        return zone.isValid() ? QDateTime(date, time, zone) : QDateTime(date, time);
    }
    return QString::fromUtf8(bytes);
}

QVariant normalizedValue(int type, const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (isIntegerType(type)) {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        return ok ? QVariant(n) : v;
    }
    if (type == MYSQL_TYPE_DATE) {
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().date();
        return v.typeId() == QMetaType::QDate ? v : QVariant(v.toDate());
    }
    if (isDateTimeType(type))
        return v.typeId() == QMetaType::QDate ? QVariant(QDateTime(v.toDate(), QTime(0, 0)))
                                              : QVariant(v.toDateTime());
    if (v.typeId() == QMetaType::QString)
        return v;
    return v.toString();
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

} // namespace db
