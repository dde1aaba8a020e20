#include "core/AppError.h"
#include "db/HostList.h"

#include <QTest>

using db::HostAddress;

Q_DECLARE_METATYPE(QList<HostAddress>)

// The host setting read as a list of servers, and the order in which the watch tries them
// after losing one. No server is needed.
class TestHostList : public QObject
{
    Q_OBJECT

private slots:
    void parses_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<HostAddress>>("expected");
        using L = QList<HostAddress>;
        // clang-format off
        QTest::newRow("one name, as always")   << "db1"                   << L{{"db1", 0}};
        QTest::newRow("empty: library default") << ""                     << L{{"", 0}};
        QTest::newRow("only commas")            << " , ,"                 << L{{"", 0}};
        QTest::newRow("localhost kept")         << "localhost"            << L{{"localhost", 0}};
        QTest::newRow("one name with port")     << "db1:3307"             << L{{"db1", 3307}};
        QTest::newRow("three names")            << "db1,db2,db3"          << L{{"db1", 0}, {"db2", 0}, {"db3", 0}};
        QTest::newRow("blanks and ports")       << " db1:3307 , db2 ,db3:1" << L{{"db1", 3307}, {"db2", 0}, {"db3", 1}};
        QTest::newRow("empty items skipped")    << "db1,,db2,"            << L{{"db1", 0}, {"db2", 0}};
        QTest::newRow("IPv6 without port")      << "::1,fe80::2"          << L{{"::1", 0}, {"fe80::2", 0}};
        QTest::newRow("IPv6 with port")         << "[::1]:3307,[::2]"     << L{{"::1", 3307}, {"::2", 0}};
        QTest::newRow("addresses")              << "127.0.0.1:4001,127.0.0.1:4002" << L{{"127.0.0.1", 4001}, {"127.0.0.1", 4002}};
        // clang-format on
    }

    void parses()
    {
        QFETCH(QString, value);
        QFETCH(QList<HostAddress>, expected);
        QList<HostAddress> got;
        try {
            got = db::parseHostList(value);
        } catch (const AppError& e) {
            QFAIL(qPrintable(e.text()));
        }
        QCOMPARE(got.size(), expected.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].host, expected[i].host);
            QCOMPARE(got[i].port, expected[i].port);
        }
    }

    void refusesBadPorts_data()
    {
        QTest::addColumn<QString>("value");
        // clang-format off
        QTest::newRow("letters")        << "db1:abc";
        QTest::newRow("zero")           << "db1,db2:0";
        QTest::newRow("too big")        << "db1:65536";
        QTest::newRow("negative")       << "db1:-1";
        QTest::newRow("plus sign")      << "db1:+3306";
        QTest::newRow("empty port")     << "db1:";
        QTest::newRow("open bracket")   << "[::1:3306";
        QTest::newRow("after bracket")  << "[::1]3306";
        // clang-format on
    }

    void refusesBadPorts()
    {
        QFETCH(QString, value);
        try {
            const auto hosts = db::parseHostList(value);
            QFAIL(qPrintable(QStringLiteral("accepted as %1 host(s)").arg(hosts.size())));
        } catch (const AppError& e) {
            QVERIFY2(e.text().contains(QStringLiteral("HostName")), qPrintable(e.text()));
        }
    }

    void textAsWritten_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("name") << "db1";
        QTest::newRow("port") << "db1:3307";
        QTest::newRow("IPv6 port") << "[::1]:3307";
        QTest::newRow("IPv6") << "::1";
    }

    void textAsWritten()
    {
        QFETCH(QString, value);
        QCOMPARE(db::parseHostList(value).first().text(), value);
    }

    void failoverOrder_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("order");
        // clang-format off
        QTest::newRow("single host")        << 0 << 1 << QList<int>{0};
        QTest::newRow("first lost")         << 0 << 3 << QList<int>{1, 2, 0};
        QTest::newRow("middle lost")        << 1 << 3 << QList<int>{2, 0, 1};
        QTest::newRow("last lost wraps")    << 2 << 3 << QList<int>{0, 1, 2};
        // clang-format on
    }

    void failoverOrder()
    {
        QFETCH(int, current);
        QFETCH(int, count);
        QFETCH(QList<int>, order);
        QCOMPARE(db::failoverOrder(current, count), order);
    }
};

QTEST_GUILESS_MAIN(TestHostList)
#include "TestHostList.moc"
