/*
 * Drives db::HostFailover over host lists parsed by db::parseHostList, with a made-up connect
 * function. That function records each address tried and fails only for those named in the row's
 * failing list. Each data row gives the start index (-1 for a fresh start, otherwise the host just
 * lost) and the expected order of tries. It also gives the index of the host that took the
 * connection (-1 for none), the skipped entries with their reasons, and the error text, details
 * and kind expected when every host fails.
 */
#include "core/AppError.h"
#include "db/HostFailover.h"

#include <QTest>

using db::HostAddress;
using db::SkippedHost;
using Skipped = QList<SkippedHost>;

// Registers the skip list and the error kind as metatypes so they can be columns of the data table
// and read back with QFETCH.
Q_DECLARE_METATYPE(Skipped)
Q_DECLARE_METATYPE(AppError::Kind)

namespace db {
char* toString(const SkippedHost& s)
{
    // Prints an entry and its reason as a pair in braces; QTest finds this overload by argument
    // lookup in namespace db when a comparison of SkippedHost lists fails.
    return QTest::toString(QStringLiteral("{%1, %2}").arg(s.entry, s.reason));
}
} // namespace db

// The order in which the servers of a list are tried, what is said of the ones passed
// over, and the error when none takes the connection. Each try is made up here, so no
// server is needed; the order itself and the skip reasons are TestHostList's.
class TestHostFailover : public QObject
{
    Q_OBJECT

private slots:
    void tries_data()
    {
        QTest::addColumn<QStringList>("hosts");
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QStringList>("tried");
        QTest::addColumn<int>("host");
        QTest::addColumn<Skipped>("skipped");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("details");
        QTest::addColumn<AppError::Kind>("kind");

        const QStringList three{"db1", "db2", "db3"};
        const QString no = QStringLiteral("não respondeu");
        const auto ok = AppError::Kind::Other; // unused when a host takes the connection
        // clang-format off
        QTest::newRow("first answers")          << three << -1 << QStringList{}             << QStringList{"db1"}               << 0  << Skipped{} << "" << "" << ok;
        // With db1 and db2 failing from a fresh start, all three are tried in list order and db3,
        // at index 2, takes the connection. The two failures are listed as skipped with the
        // no-answer reason.
        QTest::newRow("first that answers")     << three << -1 << QStringList{"db1", "db2"} << QStringList{"db1", "db2", "db3"} << 2  << Skipped{{"db1", no}, {"db2", no}} << "" << "" << ok;
        // current 1 means db2 was lost, so the tries begin at db3, the host after it, and db3
        // answers at once.
        QTest::newRow("fails over after lost")  << three << 1  << QStringList{}             << QStringList{"db3"}               << 2  << Skipped{} << "" << "" << ok;
        // Losing db2 gives the order db3, db1, db2: the lost host is tried last, and here it is
        // the one that answers, so the result is index 1.
        QTest::newRow("lost one comes last")    << three << 1  << QStringList{"db3", "db1"} << QStringList{"db3", "db1", "db2"} << 1  << Skipped{{"db3", no}, {"db1", no}} << "" << "" << ok;
        // With a single host, the error is that host's own text, details and ConnectionLost kind,
        // not a summary of several.
        QTest::newRow("single host: own error") << QStringList{"db1"} << -1 << QStringList{"db1"} << QStringList{"db1"} << -1 << Skipped{{"db1", no}}
                                                << "falhou db1" << "Erro 2003: db1" << AppError::Kind::ConnectionLost;
        // When several hosts all fail, the kind becomes CannotConnect. The text is a heading plus
        // one line per host, and the details hold one line per host, each line led by the entry as
        // written, port included.
        QTest::newRow("none answers: each said") << QStringList{"db1", "db2:3307"} << -1 << QStringList{"db1", "db2:3307"} << QStringList{"db1", "db2:3307"} << -1
                                                 << Skipped{{"db1", no}, {"db2:3307", no}}
                                                 << "Nenhum dos servidores do banco de dados respondeu\ndb1: falhou db1\ndb2:3307: falhou db2:3307"
                                                 << "db1: Erro 2003: db1\ndb2:3307: Erro 2003: db2:3307" << AppError::Kind::CannotConnect;
        // clang-format on
    }

    void tries()
    {
        QFETCH(QStringList, hosts);
        QFETCH(int, current);
        QFETCH(QStringList, failing);
        QFETCH(QStringList, tried);
        QFETCH(int, host);
        QFETCH(Skipped, skipped);
        QFETCH(QString, error);
        QFETCH(QString, details);
        QFETCH(AppError::Kind, kind);

        QList<HostAddress> addresses;
        // Each name is parsed on its own and the results are appended, so there is one address per
        // name in list order.
        for (const QString& h : hosts)
            addresses << db::parseHostList(h);
        QStringList seen;
        const db::HostFailover::Result result =
            db::HostFailover(addresses, current).run([&](const HostAddress& a) -> std::optional<AppError> {
                seen << a.text();
                if (!failing.contains(a.text()))
                    return std::nullopt;
                return AppError(QStringLiteral("falhou %1").arg(a.text()), AppError::Kind::ConnectionLost,
                                2003)
                    .withDetails(QStringLiteral("Erro 2003: %1").arg(a.text()));
            });
        QCOMPARE(seen, tried);
        QCOMPARE(result.host, host);
        QCOMPARE(result.skipped, skipped);
        // An empty expected error means some host took the connection, so no error may be set;
        // only when one is set are its text, details and kind compared.
        QCOMPARE(result.error.has_value(), !error.isEmpty());
        if (result.error) {
            QCOMPARE(result.error->text(), error);
            QCOMPARE(result.error->details(), details);
            QCOMPARE(result.error->kind(), kind);
        }
    }
};

QTEST_GUILESS_MAIN(TestHostFailover)
#include "TestHostFailover.moc"
