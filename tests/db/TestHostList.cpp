/*
 * Tests how the host setting is read. db::parseHostList turns a comma-separated value into host
 * and port pairs and throws when no entry is usable, while db::readHostSetting keeps the good
 * entries and lists the bad ones with a reason. db::skipReason words a connection error number,
 * and db::failoverOrder gives the indices to try after a host is lost. An expected port of 0
 * stands for an entry written without a port, since a written port of 0 is refused.
 */
#include "core/AppError.h"
#include "db/HostList.h"

#include <QTest>

using db::HostAddress;
using db::SkippedHost;

// Registers both list types as metatypes so they can be data columns and be fetched with QFETCH.
Q_DECLARE_METATYPE(QList<HostAddress>)
Q_DECLARE_METATYPE(QList<SkippedHost>)

// What a failed comparison prints.
namespace db {
char* toString(const HostAddress& h)
{
    // The port goes through a second arg() call because the many-argument form of arg() takes only
    // strings.
    return QTest::toString(QStringLiteral("{%1, %2}").arg(h.host).arg(h.port));
}
char* toString(const SkippedHost& s)
{
    return QTest::toString(QStringLiteral("{%1, %2}").arg(s.entry, s.reason));
}
} // namespace db

// The host setting read as a list of servers, the entries it skips and why, and the order
// in which the watch tries them after losing one. No server is needed.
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
        // Empty, blank or comma-only values each give one address with an empty name and no port,
        // not an empty list or an error.
        QTest::newRow("only commas")            << " , ,"                 << L{{"", 0}};
        QTest::newRow("localhost kept")         << "localhost"            << L{{"localhost", 0}};
        QTest::newRow("one name with port")     << "db1:3307"             << L{{"db1", 3307}};
        QTest::newRow("three names")            << "db1,db2,db3"          << L{{"db1", 0}, {"db2", 0}, {"db3", 0}};
        // Blanks around names and ports are trimmed, and a port as low as 1 is accepted.
        QTest::newRow("blanks and ports")       << " db1:3307 , db2 ,db3:1" << L{{"db1", 3307}, {"db2", 0}, {"db3", 1}};
        QTest::newRow("empty items skipped")    << "db1,,db2,"            << L{{"db1", 0}, {"db2", 0}};
        // Bare IPv6 addresses are kept whole as the name with no port, so their colons are not
        // read as a port separator.
        QTest::newRow("IPv6 without port")      << "::1,fe80::2"          << L{{"::1", 0}, {"fe80::2", 0}};
        // Brackets mark an IPv6 name that has a port after it; the brackets are not part of the
        // parsed name.
        QTest::newRow("IPv6 with port")         << "[::1]:3307,[::2]"     << L{{"::1", 3307}, {"::2", 0}};
        QTest::newRow("addresses")              << "127.0.0.1:4001,127.0.0.1:4002" << L{{"127.0.0.1", 4001}, {"127.0.0.1", 4002}};
        // clang-format on
    }

    void parses()
    {
        QFETCH(QString, value);
        QFETCH(QList<HostAddress>, expected);
        QList<HostAddress> got;
        // An AppError here fails only this row, showing its own text.
        try {
            got = db::parseHostList(value);
        } catch (const AppError& e) {
            QFAIL(qPrintable(e.text()));
        }
        // Sizes are compared first so the indexed loop below never reads past the end of either
        // list.
        QCOMPARE(got.size(), expected.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].host, expected[i].host);
            QCOMPARE(got[i].port, expected[i].port);
        }
    }

    // An entry that names no server is left out and said, so that the entries after it are
    // still tried; only a setting with no good entry at all is refused.
    void skipsBadEntries_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<HostAddress>>("hosts");
        QTest::addColumn<QList<SkippedHost>>("skipped");
        using L = QList<HostAddress>;
        using S = QList<SkippedHost>;
        const QString port = QStringLiteral("porta inválida");
        const QString address = QStringLiteral("endereço inválido");
        // clang-format off
        QTest::newRow("letters")           << "db1:abc,db2"         << L{{"db2", 0}}              << S{{"db1:abc", port}};
        // A written port of 0 is refused as an invalid port rather than being taken as no port.
        QTest::newRow("zero")              << "db1,db2:0"           << L{{"db1", 0}}              << S{{"db2:0", port}};
        // 65536 is one past the largest port, so it is refused. db2 after it is still read, with
        // its leading blank trimmed.
        QTest::newRow("too big")           << "db1:65536, db2:3307" << L{{"db2", 3307}}           << S{{"db1:65536", port}};
        QTest::newRow("negative")          << "db1:-1,db2"          << L{{"db2", 0}}              << S{{"db1:-1", port}};
        // A sign before the port is refused even though the number would be in range.
        QTest::newRow("plus sign")         << "db1:+3306,db2"       << L{{"db2", 0}}              << S{{"db1:+3306", port}};
        QTest::newRow("empty port")        << "db1:,db2"            << L{{"db2", 0}}              << S{{"db1:", port}};
        QTest::newRow("IPv6 port too big") << "[::1]:70000,db2"     << L{{"db2", 0}}              << S{{"[::1]:70000", port}};
        // A bracket left open, or text straight after the closing bracket, is an address fault
        // rather than a port fault.
        QTest::newRow("open bracket")      << "[::1:3306,db2"       << L{{"db2", 0}}              << S{{"[::1:3306", address}};
        QTest::newRow("after bracket")     << "[::1]3306,db2"       << L{{"db2", 0}}              << S{{"[::1]3306", address}};
        // Skipped entries keep their order and appear trimmed but otherwise as written; the good
        // entries around them are kept in order.
        QTest::newRow("two bad, in order") << "a:0, b, c:x, d"      << L{{"b", 0}, {"d", 0}}      << S{{"a:0", port}, {"c:x", port}};
        QTest::newRow("all good")          << "db1:3307,db2"        << L{{"db1", 3307}, {"db2", 0}} << S{};
        // clang-format on
    }

    void skipsBadEntries()
    {
        QFETCH(QString, value);
        QFETCH(QList<HostAddress>, hosts);
        QFETCH(QList<SkippedHost>, skipped);
        const db::HostSetting setting = db::readHostSetting(value);
        QCOMPARE(setting.hosts, hosts);
        QCOMPARE(setting.skipped, skipped);
        // parseHostList must return exactly the good entries that readHostSetting keeps, without
        // throwing while any entry is good.
        QCOMPARE(db::parseHostList(value), hosts);
    }

    void refusesOnlyBadEntries_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("one bad port")  << "db1:65536"        << "Porta inválida no servidor \"db1:65536\" de HostName";
        // When every entry is bad, the message names only the first one, with its own fault.
        QTest::newRow("every one bad") << "db1:0 , [::1"     << "Porta inválida no servidor \"db1:0\" de HostName";
        QTest::newRow("open bracket")  << "[::1:3306"        << "Endereço inválido no servidor \"[::1:3306\" de HostName";
        // clang-format on
    }

    void refusesOnlyBadEntries()
    {
        QFETCH(QString, value);
        QFETCH(QString, message);
        try {
            const auto hosts = db::parseHostList(value);
            // Reaching this line means the value was accepted, which fails the row and reports how
            // many hosts were read.
            QFAIL(qPrintable(QStringLiteral("accepted as %1 host(s)").arg(hosts.size())));
        } catch (const AppError& e) {
            QCOMPARE(e.text(), message);
            // Refusal of the whole setting is a BadSetting error, so callers can tell it from
            // connection failures.
            QCOMPARE(e.kind(), AppError::Kind::BadSetting);
        }
    }

    // The few words said of an entry that could not be connected to.
    void skipReasons_data()
    {
        QTest::addColumn<unsigned>("errorNumber");
        QTest::addColumn<QString>("reason");
        const QString text = QStringLiteral("O servidor recusou o acesso (erro 1045: denied)");
        // clang-format off
        QTest::newRow("name not found")    << 2005u << "nome não encontrado";
        QTest::newRow("refused")           << 2002u << "não respondeu";
        QTest::newRow("no route")          << 2003u << "não respondeu";
        QTest::newRow("handshake timeout") << 2013u << "não respondeu";
        QTest::newRow("gone")              << 2006u << "não respondeu";
        // Access refusals such as 1045 and 1047 give the server's full message as the reason, not
        // a short phrase.
        QTest::newRow("login refused")     << 1045u << text;
        QTest::newRow("not ready")         << 1047u << text;
        // clang-format on
    }

    void skipReasons()
    {
        QFETCH(unsigned, errorNumber);
        QFETCH(QString, reason);
        QCOMPARE(
            db::skipReason(errorNumber, QStringLiteral("O servidor recusou o acesso (erro 1045: denied)")),
            reason);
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
        // text() gives back the entry as written, brackets and port included, so messages name a
        // server the way the setting does.
        QCOMPARE(db::parseHostList(value).first().text(), value);
    }

    void failoverOrder_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("order");
        // clang-format off
        QTest::newRow("single host")        << 0 << 1 << QList<int>{0};
        // The order starts after the lost index and wraps, so the lost host comes last: with
        // current 0 of 3 the order is 1, 2, 0.
        QTest::newRow("first lost")         << 0 << 3 << QList<int>{1, 2, 0};
        QTest::newRow("middle lost")        << 1 << 3 << QList<int>{2, 0, 1};
        // From the last index the next one is 0, so the wrap gives plain list order.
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
