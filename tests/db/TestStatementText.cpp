/*
 * Checks, with no server, the SQL text that db::StatementText builds: table names quoted in
 * backquotes, INSERT statements with one placeholder group per row, and UPDATE statements that set
 * columns by id only while the old values still match. Each *_data slot feeds rows into one
 * QCOMPARE. A further test ties the insert text to db::Query::rowsPerStatement and keeps it within
 * 65535 placeholders.
 */
#include "db/Query.h"
#include "db/StatementText.h"

#include <QTest>

using db::StatementText;

// The text of the data set's writes, checked without a server: every name quoted, every
// value a placeholder, the placeholders in the order the values are sent.
class TestStatementText : public QObject
{
    Q_OBJECT

private slots:
    void names_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("table alone")        << ""     << "pgmq"   << "`pgmq`";
        // Each of the two names is quoted on its own and the two are joined by a dot; an empty
        // database, as in the row above, leaves the table alone.
        QTest::newRow("with its database")  << "pgmq" << "pgmq"   << "`pgmq`.`pgmq`";
        // Every backquote inside a name is doubled before the name is wrapped: a`b becomes `a``b`,
        // and the two backquotes of c``d become four.
        QTest::newRow("backquote doubled")  << "a`b"  << "c``d"   << "`a``b`.`c````d`";
        QTest::newRow("blank and keyword")  << ""     << "my order" << "`my order`";
        // clang-format on
    }

    void names()
    {
        QFETCH(QString, database);
        QFETCH(QString, table);
        QFETCH(QString, expected);
        QCOMPARE(StatementText::table(database, table), expected);
    }

    void inserts_data()
    {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("one row")      << QStringList{"tx_aps", "nr_01"} << 1
                                      << "INSERT INTO `pgmq` (`tx_aps`,`nr_01`) VALUES (?,?)";
        // Each row adds one parenthesised group with one ? per column, joined by commas: 2 columns
        // and 3 rows give 6 placeholders.
        QTest::newRow("three rows")   << QStringList{"tx_aps", "nr_01"} << 3
                                      << "INSERT INTO `pgmq` (`tx_aps`,`nr_01`) VALUES (?,?),(?,?),(?,?)";
        QTest::newRow("one column")   << QStringList{"tx_aps"} << 2
                                      << "INSERT INTO `pgmq` (`tx_aps`) VALUES (?),(?)";
        // An empty column list still yields an empty group per row, leaving every column to the
        // server's default.
        QTest::newRow("no column: the server's defaults")
                                      << QStringList{} << 1 << "INSERT INTO `pgmq` () VALUES ()";
        QTest::newRow("name quoted")  << QStringList{"a`b"} << 1 << "INSERT INTO `pgmq` (`a``b`) VALUES (?)";
        // clang-format on
    }

    void inserts()
    {
        QFETCH(QStringList, columns);
        QFETCH(int, rows);
        QFETCH(QString, expected);
        // The table is passed already quoted and used as given, while each column gets quoted.
        QCOMPARE(StatementText::insert(QStringLiteral("`pgmq`"), columns, rows), expected);
    }

    void aFullInsertHoldsOnePlaceholderPerValue()
    {
        // The largest statement the data set sends must stay within the server's limit of
        // placeholders while holding one for each value it sends.
        const QStringList columns{QStringLiteral("tx_aps"), QStringLiteral("nr_assinantes"),
                                  QStringLiteral("tp_situacao"), QStringLiteral("dt_inicio"),
                                  QStringLiteral("dt_termino")};
        const qsizetype rows = db::Query::rowsPerStatement(columns.size());
        const QString sql = StatementText::insert(QStringLiteral("`pgmq`"), columns, rows);
        // There is one ? per value, so rows groups of 5 placeholders each.
        QCOMPARE(sql.count(QLatin1Char('?')), rows * columns.size());
        QVERIFY(sql.count(QLatin1Char('?')) <= 65535);
        // One parenthesis opens the column list and one opens each row's group; this count holds
        // only because no column name contains '('.
        QCOMPARE(sql.count(QLatin1Char('(')), rows + 1);
    }

    void updates_data()
    {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("unchanged");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("one column")       << QStringList{"nr_01"} << QStringList{}
                                          << "UPDATE `pgmq` SET `nr_01`=? WHERE `id`=? AND `nr_01` <=> ?";
        // Placeholders run in this order: each new value in SET, then the id, then each column's
        // old value for the null-safe <=> match, which also matches when both sides are NULL.
        QTest::newRow("two columns")      << QStringList{"nr_01", "tp_situacao"} << QStringList{}
                                          << "UPDATE `pgmq` SET `nr_01`=?,`tp_situacao`=? WHERE `id`=? "
                                             "AND `nr_01` <=> ? AND `tp_situacao` <=> ?";
        QTest::newRow("name quoted")      << QStringList{"x`y"} << QStringList{}
                                          << "UPDATE `pgmq` SET `x``y`=? WHERE `id`=? AND `x``y` <=> ?";
        // Columns in unchanged are only compared, after the set columns, never assigned, so the
        // row changes only if they still hold the values sent.
        QTest::newRow("checked, not set") << QStringList{"nr_01"} << QStringList{"tp_situacao", "a`b"}
                                          << "UPDATE `pgmq` SET `nr_01`=? WHERE `id`=? AND `nr_01` <=> ? "
                                             "AND `tp_situacao` <=> ? AND `a``b` <=> ?";
        // clang-format on
    }

    void updates()
    {
        QFETCH(QStringList, columns);
        QFETCH(QStringList, unchanged);
        QFETCH(QString, expected);
        QCOMPARE(StatementText::update(QStringLiteral("`pgmq`"), columns, QStringLiteral("id"), unchanged),
                 expected);
    }
};

QTEST_GUILESS_MAIN(TestStatementText)
#include "TestStatementText.moc"
