#pragma once

#include <QDateTime>
#include <QTimeZone>

namespace db {

// The system's zone as rows read from the server need it. A date-time made with a QTimeZone
// costs more than reading the rest of its row, and one made in local time asks the C library,
// which looks at the zone's file each time. So the zone is asked, at most once a minute (or
// when TZ changes), for its offset from UTC now and for the span of local times around now
// in which that offset holds; a time of day in that span becomes a date-time at that fixed
// offset (the same instant, date and time of day), and only one outside it takes the zone.
class SystemZone
{
public:
    // The zone as last asked for on this thread.
    static const SystemZone& current();

    // Local time, as the C library has it.
    SystemZone() = default;
    // `zone` as it stands at the instant `nowMSecs` (milliseconds since 1970 UTC); an
    // invalid zone means local time.
    SystemZone(const QTimeZone& zone, qint64 nowMSecs);

    // The instant that `time` of `date` is in this zone.
    [[nodiscard]] QDateTime dateTime(const QDate& date, const QTime& time) const;

private:
    QTimeZone m_zone;
    int m_offset = 0; // seconds east of UTC
    // Local times, in milliseconds as if they were UTC, from which and before which
    // m_offset holds; an empty span when it cannot be known.
    qint64 m_from = 0;
    qint64 m_to = 0;
};

} // namespace db
