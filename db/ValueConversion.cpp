#include "db/ValueConversion.h"

#include "db/ClientApi.h"
#include "db/SystemZone.h"

#include <QDate>
#include <QDateTime>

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

// A whole number as the server sends it: an optional minus sign and digits. Up to 18
// digits always fit a qlonglong; a longer one (or anything else) goes through Qt's parser,
// which costs more than the rest of the value.
qlonglong integerFromText(const char* d, unsigned long length)
{
    const bool negative = length > 0 && d[0] == '-';
    const unsigned long from = negative ? 1 : 0;
    if (length - from == 0 || length - from > 18)
        return QByteArray::fromRawData(d, static_cast<qsizetype>(length)).toLongLong();
    qlonglong n = 0;
    for (unsigned long i = from; i < length; ++i) {
        if (d[i] < '0' || d[i] > '9')
            return QByteArray::fromRawData(d, static_cast<qsizetype>(length)).toLongLong();
        n = n * 10 + (d[i] - '0');
    }
    return negative ? -n : n;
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

QVariant valueFromText(int type, const char* data, unsigned long length, const SystemZone& zone)
{
    if (!data)
        return {};
    const QByteArray bytes = QByteArray::fromRawData(data, static_cast<qsizetype>(length));
    if (isIntegerType(type))
        return integerFromText(data, length);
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
        return zone.dateTime(date, time);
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
