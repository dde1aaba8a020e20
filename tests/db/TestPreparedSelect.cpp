/*
 * Tests db::PreparedSelect against a test database: a statement run with bound values and one type
 * per column, whose row handler reads the current row by column index. initTestCase fills pgmq
 * with four rows holding the 32-bit limits, a zero and a NULL, plus 5000 generated rows under
 * MUITAS. Later tests stop or fail reads of those generated rows and then require the same
 * connection to answer plain statements. The text test probes the fixed text buffer, whose size is
 * counted in UTF-8 bytes.
 */
#include "core/AppError.h"
#include "db/Messages.h"
#include "db/PreparedSelect.h"
#include "tests/support/TestDb.h"

#include <QTest>

using db::PreparedSelect;
using Type = PreparedSelect::Type;

// Many rows of whole numbers and dates read straight into typed values, against the real
// server: the values as stored, and a connection that goes on working after a read that
// ended early or failed.
class TestPreparedSelect : public QObject
{
    Q_OBJECT

    std::unique_ptr<db::Connection> m_c;
    const QString m_db = QStringLiteral("tst_prepared_select");
    // Ordered by start date so rows arrive in a known order; the one placeholder takes the area.
    const QString m_sql = QStringLiteral("select dt_inicio, nr_assinantes, nr_01 from pgmq where tx_aps = ? "
                                         "order by dt_inicio");
    // One type per selected column in select order; the early-end test cuts this list short so the
    // count no longer matches.
    const QVector<Type> m_types = {Type::Date, Type::Integer, Type::Integer};

    // One copied row; assinantesNull keeps a NULL apart from a stored 0, since integer() gives 0
    // for both.
    struct Row
    {
        QDate inicio;
        qint64 assinantes;
        bool assinantesNull;
        qint64 nr01;
    };
    // Runs the select for one area and copies each row, taking rowCount inside the first handler
    // call. If no row arrives, the handler never runs and *counted keeps its earlier value.
    QList<Row> readAll(PreparedSelect& select, const QString& area, qsizetype* counted = nullptr)
    {
        QList<Row> rows;
        select.run({area}, [&] {
            if (counted && rows.isEmpty())
                *counted = select.rowCount();
            rows << Row{select.date(0), select.integer(1), select.isNull(1), select.integer(2)};
        });
        return rows;
    }

private slots:
    void initTestCase()
    {
        // The database is made anew so the counts below see only the rows inserted here.
        DB_TRY(testdb::recreateDatabase(m_db));
        DB_TRY(m_c = testdb::connectRoot(m_db));
        // The A rows at the 32-bit limits and with a NULL check reading without loss; the B row
        // lets a rerun show it binds a new value.
        DB_TRY(m_c->execute(QStringLiteral(
            "INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, tp_situacao, nr_assinantes, nr_01) VALUES "
            "('A','2024-02-01','2024-02-29','C',2147483647,-2147483648),"
            "('A','2024-01-01','2024-01-31','C',NULL,7),"
            "('A','1999-12-31','2000-01-30','C',0,0),"
            "('B','2024-01-01','2024-01-31','C',5,1)")));
        // 5000 rows from seq_0_to_4999, one day apart, give a read long enough to stop midway;
        // with the four above, pgmq holds 5004 rows.
        DB_TRY(m_c->execute(QStringLiteral(
            "INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, tp_situacao, nr_assinantes) "
            "SELECT 'MUITAS', '2000-01-01' + INTERVAL seq DAY, '2000-01-07' + INTERVAL seq DAY, 'E', seq "
            "FROM seq_0_to_4999")));
    }

    void valuesAsStored()
    {
        // tblTeste is the name put before each error text of this select, as the later tests
        // check.
        PreparedSelect select(*m_c, QStringLiteral("tblTeste"), m_sql, m_types);
        QList<Row> rows;
        qsizetype counted = -1;
        DB_TRY(rows = readAll(select, QStringLiteral("A"), &counted));
        // rowCount is already 3 when the first row reaches the handler, before the rest have been
        // read.
        QCOMPARE(counted, 3);
        QCOMPARE(rows.size(), 3);
        // clang-format off
        const QList<Row> expected = {
            {QDate(1999, 12, 31), 0,          false, 0},
            {QDate(2024, 1, 1),   0,          true,  7},
            {QDate(2024, 2, 1),   2147483647, false, -2147483648LL},
        };
        // clang-format on
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i].inicio, expected[i].inicio);
            QCOMPARE(rows[i].assinantes, expected[i].assinantes);
            QCOMPARE(rows[i].assinantesNull, expected[i].assinantesNull);
            QCOMPARE(rows[i].nr01, expected[i].nr01);
        }
        // The same statement again, for another value: its own rows only.
        DB_TRY(rows = readAll(select, QStringLiteral("B")));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].assinantes, 5);
        // An area with no rows runs the handler zero times and throws nothing.
        DB_TRY(rows = readAll(select, QStringLiteral("NENHUMA"), &counted));
        QCOMPARE(rows.size(), 0);
    }

    // Texts as UTF-8 up to the room they have, whole or not at all; NULL as empty.
    void textsWholeOrFailing_data()
    {
        QTest::addColumn<int>("characters"); // "é", two bytes each
        QTest::addColumn<bool>("read");
        QTest::newRow("short") << 3 << true;
        // Half of TextCapacity in two-byte characters fills the buffer exactly, and one more
        // character overflows it by two bytes.
        QTest::newRow("exactly the room") << static_cast<int>(PreparedSelect::TextCapacity) / 2 << true;
        QTest::newRow("one more") << static_cast<int>(PreparedSelect::TextCapacity) / 2 + 1 << false;
    }

    void textsWholeOrFailing()
    {
        QFETCH(int, characters);
        QFETCH(bool, read);
        // The first column has multi-byte characters to check decoding, the second is NULL, and
        // the length of the third comes from the bound value.
        PreparedSelect select(*m_c, QStringLiteral("tblTeste"),
                              QStringLiteral("select 'SÃO MATEUS', null, repeat('é', ?)"),
                              {Type::Text, Type::Text, Type::Text});
        QStringList texts;
        bool null = false;
        const auto error = testdb::errorOf([&] {
            select.run({characters}, [&] {
                texts << select.text(0) << select.text(1) << select.text(2);
                null = select.isNull(1);
            });
        });
        // On overflow the run fails before the handler stores any row, and the connection still
        // answers a plain select.
        if (!read) {
            QVERIFY(error);
            QCOMPARE(error->text(), QStringLiteral("tblTeste: ") + db::messages::valorMaiorQueOEspaco());
            QVERIFY(texts.isEmpty());
            QCOMPARE(testdb::scalar(*m_c, QStringLiteral("select 1")).toInt(), 1);
            return;
        }
        QVERIFY2(!error, error ? qPrintable(error->text()) : "");
        QCOMPARE(texts,
                 (QStringList{QStringLiteral("SÃO MATEUS"), QString(), QString(characters, QChar(0xE9))}));
        QVERIFY(null);
    }

    void connectionUsableAfterAnEarlyEnd_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("stopAt"); // -1: the statement itself fails
        QTest::addColumn<QString>("error");
        // clang-format off
        QTest::newRow("row handler throws first") << QString() << 3 << 0    << "parou";
        QTest::newRow("row handler throws later") << QString() << 3 << 2500 << "parou";
        // A missing table, or a type list of two for three selected columns, fails in the
        // statement itself with an error led by the object name.
        QTest::newRow("no such table")
            << "select dt_inicio, nr_assinantes, nr_01 from nada where tx_aps = ?" << 3 << -1 << "tblTeste: ";
        QTest::newRow("other columns than asked")  << QString() << 2 << -1 << "tblTeste: ";
        // clang-format on
    }

    void connectionUsableAfterAnEarlyEnd()
    {
        QFETCH(QString, sql);
        QFETCH(int, columns);
        QFETCH(int, stopAt);
        QFETCH(QString, error);
        // An empty sql column means the shared statement, and columns cuts the type list.
        PreparedSelect select(*m_c, QStringLiteral("tblTeste"), sql.isEmpty() ? m_sql : sql,
                              m_types.mid(0, columns));
        int seen = 0;
        QString failure;
        try {
            select.run({QStringLiteral("MUITAS")}, [&] {
                // seen counts every call, so after a stop at index n the handler has run n + 1
                // times.
                if (seen++ == stopAt)
                    throw AppError(QStringLiteral("parou"));
            });
        } catch (const AppError& e) {
            failure = e.text();
        }
        // The run must have failed, with text starting as expected; for the statement errors only
        // the object-name prefix is fixed.
        QVERIFY2(failure.startsWith(error) && !failure.isEmpty(), qPrintable(failure));
        if (stopAt >= 0)
            QCOMPARE(seen, stopAt + 1);
        // Whatever was left unread is gone: the connection answers the next statements.
        QCOMPARE(testdb::scalar(*m_c, QStringLiteral("select count(*) from pgmq")).toInt(), 5004);
        // A new select on the same connection then reads all 5000 rows; the last, in date order,
        // holds 4999.
        PreparedSelect again(*m_c, QStringLiteral("tblTeste"), m_sql, m_types);
        QList<Row> rows;
        DB_TRY(rows = readAll(again, QStringLiteral("MUITAS")));
        QCOMPARE(rows.size(), 5000);
        QCOMPARE(rows.last().assinantes, 4999);
    }
};

QTEST_MAIN(TestPreparedSelect)
#include "TestPreparedSelect.moc"
