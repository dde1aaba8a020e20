/*
 * Checks db::valueFromText with no server. The function takes a MySQL column type code plus the
 * raw bytes and length of one text-protocol field, and returns a QVariant. Integer types, year
 * included, become qlonglong, decimals become double, strings become QString and dates become
 * QDate. A null pointer becomes a null variant. A default db::SystemZone is enough here because no
 * row carries a time of day.
 */
#include "db/SystemZone.h"
#include "db/ValueConversion.h"

#include <QTest>
#include <limits>
#include <mysql.h>

// Values as the server sends them in text, turned into what the data set holds. No server
// is needed.
class TestValueConversion : public QObject
{
    Q_OBJECT

private slots:
    void valuesFromText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QVariant>("expected");

        // clang-format off
        QTest::newRow("zero")                  << int(MYSQL_TYPE_LONG)     << QByteArray("0")                    << QVariant(qlonglong(0));
        QTest::newRow("negative")              << int(MYSQL_TYPE_LONG)     << QByteArray("-2147483648")          << QVariant(qlonglong(-2147483648LL));
        QTest::newRow("eighteen digits")       << int(MYSQL_TYPE_LONGLONG) << QByteArray("999999999999999999")   << QVariant(qlonglong(999999999999999999LL));
        QTest::newRow("largest")               << int(MYSQL_TYPE_LONGLONG) << QByteArray("9223372036854775807")  << QVariant(qlonglong(9223372036854775807LL));
        // The limit is written through numeric_limits because the literal -9223372036854775808LL
        // negates a value too large for qlonglong.
        QTest::newRow("smallest")              << int(MYSQL_TYPE_LONGLONG) << QByteArray("-9223372036854775808") << QVariant(std::numeric_limits<qlonglong>::min());
        QTest::newRow("tiny")                  << int(MYSQL_TYPE_TINY)     << QByteArray("-7")                   << QVariant(qlonglong(-7));
        QTest::newRow("year")                  << int(MYSQL_TYPE_YEAR)     << QByteArray("2024")                 << QVariant(qlonglong(2024));
        // NEWDECIMAL text becomes a double, so -12.50 compares as -12.5.
        QTest::newRow("decimal")               << int(MYSQL_TYPE_NEWDECIMAL) << QByteArray("-12.50")             << QVariant(-12.5);
        QTest::newRow("text")                  << int(MYSQL_TYPE_VAR_STRING) << QByteArray("SÃO MATEUS")         << QVariant(QStringLiteral("SÃO MATEUS"));
        QTest::newRow("date")                  << int(MYSQL_TYPE_DATE)     << QByteArray("2024-02-29")           << QVariant(QDate(2024, 2, 29));
        // clang-format on
    }

    void valuesFromText()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, text);
        QFETCH(QVariant, expected);
        const QVariant read = db::valueFromText(type, text.constData(),
                                                static_cast<unsigned long>(text.size()), db::SystemZone());
        // The type is compared first because QVariant equality can match numbers of different
        // types, for example an int 0 against a qlonglong 0.
        QCOMPARE(read.typeId(), expected.typeId());
        QCOMPARE(read, expected);
    }

    void nullStaysNull()
    {
        // A null pointer with length 0 stands for SQL NULL and must give a null variant rather
        // than 0.
        QVERIFY(db::valueFromText(MYSQL_TYPE_LONG, nullptr, 0, db::SystemZone()).isNull());
    }
};

QTEST_APPLESS_MAIN(TestValueConversion)
#include "TestValueConversion.moc"
