#include "db/SystemZone.h"

#include <QElapsedTimer>
#include <limits>

namespace db {

namespace {

constexpr qint64 msecsPerDay = 86400000;
constexpr qint64 julianDayOf1970 = 2440588;

} // namespace

SystemZone::SystemZone(const QTimeZone& zone, qint64 nowMSecs) : m_zone(zone)
{
    if (!zone.isValid())
        return;
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMSecs, Qt::UTC);
    m_offset = zone.offsetFromUtc(now);
    qint64 from = std::numeric_limits<qint64>::min();
    qint64 to = std::numeric_limits<qint64>::max();
    if (zone.hasTransitions()) {
        // The zone's data also lists changes of name alone (and, for some zones, an entry at
        // 2038 that changes nothing): only a change of offset ends the span. A day is kept
        // clear of each: the local times that a change skips or repeats lie within it, and
        // take the zone's own rule.
        constexpr int lookAtMost = 16;
        QTimeZone::OffsetData before = zone.previousTransition(now);
        for (int i = 0; i < lookAtMost && before.atUtc.isValid(); ++i) {
            const QTimeZone::OffsetData earlier = zone.previousTransition(before.atUtc);
            if (earlier.atUtc.isValid() && earlier.offsetFromUtc == m_offset)
                before = earlier;
            else
                break;
        }
        QTimeZone::OffsetData after = zone.nextTransition(now);
        for (int i = 0; i < lookAtMost && after.atUtc.isValid() && after.offsetFromUtc == m_offset; ++i)
            after = zone.nextTransition(after.atUtc);
        if (before.atUtc.isValid())
            from = before.atUtc.toMSecsSinceEpoch() + m_offset * qint64(1000) + msecsPerDay;
        if (after.atUtc.isValid() && after.offsetFromUtc != m_offset)
            to = after.atUtc.toMSecsSinceEpoch() + m_offset * qint64(1000) - msecsPerDay;
        else if (after.atUtc.isValid())
            return; // too many changes of name alone to look through: every value takes the zone
    } else if (zone.hasDaylightTime()) {
        return; // changes of offset that cannot be found: every value takes the zone
    }
    m_from = from;
    m_to = to;
}

const SystemZone& SystemZone::current()
{
    struct Cache
    {
        SystemZone zone;
        QByteArray tz;
        QElapsedTimer age;
    };
    thread_local Cache cache;
    const QByteArray tz = qgetenv("TZ");
    if (!cache.age.isValid() || cache.age.hasExpired(60000) || tz != cache.tz) {
        cache.zone = SystemZone(QTimeZone::systemTimeZone(), QDateTime::currentMSecsSinceEpoch());
        cache.tz = tz;
        cache.age.start();
    }
    return cache.zone;
}

QDateTime SystemZone::dateTime(const QDate& date, const QTime& time) const
{
    if (!m_zone.isValid())
        return {date, time};
    if (date.isValid() && time.isValid()) {
        const qint64 local =
            (date.toJulianDay() - julianDayOf1970) * msecsPerDay + time.msecsSinceStartOfDay();
        if (local >= m_from && local < m_to)
            return {date, time, Qt::OffsetFromUTC, m_offset};
    }
    return {date, time, m_zone};
}

} // namespace db
