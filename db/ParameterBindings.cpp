/*
 * Turns a list of QVariants into the MYSQL_BIND array a prepared statement takes, one bind per
 * value in order, each pointing into a deque of its own kind. A deque's emplace_back never moves
 * the elements already in it, so the buffer pointers handed out for earlier values stay valid as
 * later ones are added. m_binds is sized once in the constructor for the same reason.
 */
#include "db/ParameterBindings.h"

#include <QDate>
#include <QDateTime>

namespace db {

ParameterBindings::ParameterBindings(const QVariantList& values) : m_binds(static_cast<size_t>(values.size()))
{
    for (qsizetype i = 0; i < values.size(); ++i)
        bind(m_binds[static_cast<size_t>(i)], values[i]);
}

void ParameterBindings::bind(MYSQL_BIND& b, const QVariant& v)
{
    // Starts from a zeroed bind, so length, is_null and the other fields not set below stay zero.
    b = MYSQL_BIND{};
    if (v.isNull() || !v.isValid()) {
        b.buffer_type = MYSQL_TYPE_NULL;
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Bool:
        // Every whole-number type and bool is widened to one long long, true becoming 1.
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &m_ints.emplace_back(v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = &m_doubles.emplace_back(v.toDouble());
        return;
    case QMetaType::QDate: {
        // Taken apart as it stands: a date made into a local date-time would ask the C
        // library for the zone, which reads the file system on every call.
        int year = 0, month = 0, day = 0;
        v.toDate().getDate(&year, &month, &day);
        MYSQL_TIME& t = m_times.emplace_back(MYSQL_TIME{});
        t.year = static_cast<unsigned>(year);
        t.month = static_cast<unsigned>(month);
        t.day = static_cast<unsigned>(day);
        t.time_type = MYSQL_TIMESTAMP_DATE;
        b.buffer_type = MYSQL_TYPE_DATE;
        b.buffer = &t;
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        MYSQL_TIME& t = m_times.emplace_back(MYSQL_TIME{});
        t.year = static_cast<unsigned>(dt.date().year());
        t.month = static_cast<unsigned>(dt.date().month());
        t.day = static_cast<unsigned>(dt.date().day());
        t.hour = static_cast<unsigned>(dt.time().hour());
        t.minute = static_cast<unsigned>(dt.time().minute());
        // Only whole seconds are sent: second_part stays zero, so milliseconds are dropped.
        t.second = static_cast<unsigned>(dt.time().second());
        t.time_type = MYSQL_TIMESTAMP_DATETIME;
        b.buffer_type = MYSQL_TYPE_DATETIME;
        b.buffer = &t;
        return;
    }
    default: {
        // Any other type goes as the UTF-8 bytes of its text, with the length given rather than a
        // terminator: a QString "é" sends 2 bytes.
        QByteArray& bytes = m_strings.emplace_back(v.toString().toUtf8());
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = bytes.data();
        b.buffer_length = static_cast<unsigned long>(bytes.size());
        return;
    }
    }
}

} // namespace db
