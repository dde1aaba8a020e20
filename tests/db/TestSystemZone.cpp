#include "db/SystemZone.h"

#include <QTest>

using db::SystemZone;

Q_DECLARE_METATYPE(QTimeZone)

// A time of day read from the server becomes the instant the zone's own rules give, whether
// it falls where the offset taken at start holds (a fixed offset) or not (the zone's rules).
// No server is needed.
class TestSystemZone : public QObject
{
    Q_OBJECT

private slots:
    void timeOfDayIsTheZonesInstant_data()
    {
        QTest::addColumn<QTimeZone>("zone");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        // Whether the offset taken at `now` holds for the time read, a day or more from any
        // change of offset: then no zone is asked.
        QTest::addColumn<bool>("fixedOffset");

        const QTimeZone berlin("Europe/Berlin");
        const QTimeZone saoPaulo("America/Sao_Paulo");
        const QTimeZone lordHowe("Australia/Lord_Howe"); // a half-hour change of offset
        const QDateTime winter(QDate(2026, 12, 13), QTime(11, 0), Qt::UTC);
        const QDateTime summer(QDate(2026, 7, 1), QTime(11, 0), Qt::UTC);
        // clang-format off
        QTest::newRow("Berlin, same winter")          << berlin   << winter << QDate(2027, 1, 10)  << QTime(12, 0) << true;
        QTest::newRow("Berlin, summer before")        << berlin   << winter << QDate(2026, 7, 1)   << QTime(12, 0) << false;
        QTest::newRow("Berlin, summer after")         << berlin   << winter << QDate(2027, 6, 1)   << QTime(23, 59, 59) << false;
        QTest::newRow("Berlin, day before the change")<< berlin   << winter << QDate(2027, 3, 27)  << QTime(23, 30) << false;
        QTest::newRow("Berlin, skipped hour")         << berlin   << winter << QDate(2027, 3, 28)  << QTime(2, 30) << false;
        QTest::newRow("Berlin, repeated hour")        << berlin   << summer << QDate(2026, 10, 25) << QTime(2, 30) << false;
        QTest::newRow("Berlin, same summer")          << berlin   << summer << QDate(2026, 5, 1)   << QTime(0, 0) << true;
        QTest::newRow("São Paulo, years ahead")       << saoPaulo << winter << QDate(2040, 1, 1)   << QTime(0, 0, 1) << true;
        QTest::newRow("São Paulo, summer time of 2018")<< saoPaulo << winter << QDate(2018, 12, 1) << QTime(10, 0) << false;
        QTest::newRow("Lord Howe, same summer")       << lordHowe << winter << QDate(2027, 1, 1)   << QTime(8, 0) << true;
        QTest::newRow("Lord Howe, winter")            << lordHowe << winter << QDate(2027, 6, 1)   << QTime(8, 0) << false;
        QTest::newRow("Kolkata")                      << QTimeZone("Asia/Kolkata") << winter << QDate(1990, 2, 28) << QTime(0, 0) << true;
        QTest::newRow("UTC")                          << QTimeZone("UTC") << winter << QDate(1970, 1, 1) << QTime(0, 0) << true;
        // clang-format on
    }

    void timeOfDayIsTheZonesInstant()
    {
        QFETCH(QTimeZone, zone);
        QFETCH(QDateTime, now);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(bool, fixedOffset);
        QVERIFY(zone.isValid());
        const QDateTime expected(date, time, zone);
        const QDateTime read = SystemZone(zone, now.toMSecsSinceEpoch()).dateTime(date, time);
        QCOMPARE(read.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
        QCOMPARE(read.date(), expected.date());
        QCOMPARE(read.time(), expected.time());
        QCOMPARE(read.timeSpec() != Qt::TimeZone, fixedOffset);
    }

    void withoutAZoneTheTimeIsLocal()
    {
        const QDate date(2024, 2, 29);
        const QTime time(13, 45, 9);
        const QDateTime read = SystemZone().dateTime(date, time);
        QCOMPARE(read.timeSpec(), Qt::LocalTime);
        QCOMPARE(read, QDateTime(date, time));
    }
};

QTEST_APPLESS_MAIN(TestSystemZone)
#include "TestSystemZone.moc"
