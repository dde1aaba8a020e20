/*
 * Checks PeriodComparison against a hand-built table of periods on a live server: read finds, for
 * a period, the previous period and the one a year before with the areas' rows in each, and
 * change, changeText and changeToolTip turn one area's indicator into a trend, a short text and a
 * tooltip. initTestCase loads the fixture once and every test only reads it, so test order does
 * not matter. The date matching is checked through COLOMBO's IRS, which differs in every period,
 * so a row taken from a neighbouring period would show. The last test counts the statements read
 * sends and checks the plans of its two date searches.
 */
#include "data/Messages.h"
#include "data/PeriodComparison.h"
#include "db/Query.h"
#include "tests/support/TestDb.h"

#include <QTest>

using Against = PeriodComparison::Against;
using Trend = IndicatorChange::Trend;
using pgmq::IndicatorId;

// PeriodDates must be a registered metatype to serve as a QTest data column and be fetched with
// QFETCH.
Q_DECLARE_METATYPE(PeriodDates)

namespace {

// Decimal comma and dd/MM/yyyy dates in every expected text below.
const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);

// ISO date strings to PeriodDates; a malformed string gives invalid dates.
PeriodDates period(const char* inicio, const char* termino)
{
    return {QDate::fromString(QLatin1String(inicio), Qt::ISODate),
            QDate::fromString(QLatin1String(termino), Qt::ISODate)};
}

// The periods, each with COLOMBO's IRS in it its own (nr_01 per 1000 subscribers), so that
// rows read from a neighbouring period show:
//   A 2023-02-01..02-28  1,00     B 2023-02-01..03-01  1,10  (same start, 29 days)
//   C 2023-03-01..03-15  1,20     D 2023-03-01..03-31  1,50  E 2023-03-01..04-30  1,30
//   F 2024-02-01..02-15  4,00     G 2024-02-01..02-29  2,50
//   H 2024-02-15..03-15  3,10  (overlaps I)
//   I 2024-03-01..03-31  2,00  (the period compared, with four more areas)
//   J 2024-03-01..04-15  3,30  (same start, later end)   K 2024-03-10..03-20  3,40  (inside)
//   L 2024-03-15..03-31  3,50  (same end, later start)
const QString fixture = QStringLiteral(
    "(tx_aps, dt_inicio, dt_termino, nr_assinantes, nr_01, nr_02_a, nr_02_b, nr_08_a) VALUES "
    "('COLOMBO','2023-02-01','2023-02-28',1000,10,1,1,1),('COLOMBO','2023-02-01','2023-03-01',1000,11,1,1,1),"
    "('COLOMBO','2023-03-01','2023-03-15',1000,12,1,1,1),('COLOMBO','2023-03-01','2023-03-31',1000,15,1,1,1),"
    "('COLOMBO','2023-03-01','2023-04-30',1000,13,1,1,1),('COLOMBO','2024-02-01','2024-02-15',1000,40,1,1,1),"
    "('COLOMBO','2024-02-01','2024-02-29',1000,25,80,20,3),('COLOMBO','2024-02-15','2024-03-15',1000,31,1,1,"
    "1),"
    "('COLOMBO','2024-03-01','2024-03-31',1000,20,90,10,3),('COLOMBO','2024-03-01','2024-04-15',1000,33,1,1,"
    "1),"
    "('COLOMBO','2024-03-10','2024-03-20',1000,34,1,1,1),('COLOMBO','2024-03-15','2024-03-31',1000,35,1,1,1),"
    // The other areas of I, and what the earlier periods hold of them.
    "('CURITIBA','2024-03-01','2024-03-31',2000,10,1,1,1),('CURITIBA','2024-02-01','2024-02-29',2000,10,1,1,"
    "1),"
    "('CURITIBA','2023-03-01','2023-03-31',2000,30,1,1,1),"
    "('FRIBURGO','2024-03-01','2024-03-31',0,2,1,1,1),('FRIBURGO','2024-02-01','2024-02-29',1000,2,1,1,1),"
    "('SERRA','2024-03-01','2024-03-31',1000,5,1,1,1),('SERRA','2023-03-01','2023-03-31',0,3,1,1,1),"
    "('LINHARES','2024-03-01','2024-03-31',1000,10,1,1,1),('LINHARES','2024-02-01','2024-02-29',NULL,3,1,1,"
    "1)");

// Period I, compared in changesOfEachArea and the read whose statements
// fewStatementsOnTheUniqueKey counts.
const PeriodDates march = period("2024-03-01", "2024-03-31");

} // namespace

// The earlier periods of a period and its areas' changes against them, read from the real
// server, against a table of periods worked out by hand.
class TestPeriodComparison : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void matchedByTheirOwnDates_data();
    void matchedByTheirOwnDates();
    void changesOfEachArea_data();
    void changesOfEachArea();
    void fewStatementsOnTheUniqueKey();

private:
    // One connection for loading, reading and counting statements.
    std::unique_ptr<db::Connection> m_server;
};

void TestPeriodComparison::initTestCase()
{
    // The fixture is loaded here once; no test writes to it.
    DB_TRY(m_server = testdb::freshDatabase(QStringLiteral("tst_comparacao")));
    DB_TRY(testdb::resetPgmq(*m_server, fixture));
}

void TestPeriodComparison::matchedByTheirOwnDates_data()
{
    // Each row: a period, the previous and year-before periods read must choose, and COLOMBO's IRS
    // text in each, empty when none.
    QTest::addColumn<PeriodDates>("current");
    QTest::addColumn<PeriodDates>("previous");
    QTest::addColumn<PeriodDates>("yearBefore");
    QTest::addColumn<QString>("previousIrs");
    QTest::addColumn<QString>("yearBeforeIrs");
    // The default PeriodDates, what period() returns when no earlier period is found. A is the
    // earliest period, so it has neither.
    const PeriodDates none;

    // clang-format off
    QTest::newRow("A: nothing earlier")          << period("2023-02-01", "2023-02-28") << none << none << "" << "";
    // The previous period must end before the current start: B ends on 1 March, D's first day, so
    // A is taken.
    QTest::newRow("D: B ends on D's first day")  << period("2023-03-01", "2023-03-31")
        << period("2023-02-01", "2023-02-28") << none << "1,00" << "";
    // E, ending 30 April 2023, is the latest to end before F starts; a year back, A and B both
    // start 1 February 2023 and neither ends 15 February 2023, so the later-ending B is taken.
    QTest::newRow("F: latest ending of 2023, a year before by latest ending")
        << period("2024-02-01", "2024-02-15")
        << period("2023-03-01", "2023-04-30") << period("2023-02-01", "2023-03-01") << "1,30" << "1,10";
    // A year back from 29 February 2024 is 28 February 2023, A's exact end, which wins over B with
    // the same 29 days.
    QTest::newRow("G: 29 days, a year before ends a year earlier (not B's 29 days)")
        << period("2024-02-01", "2024-02-29")
        << period("2023-03-01", "2023-04-30") << period("2023-02-01", "2023-02-28") << "1,30" << "1,00";
    QTest::newRow("I: G, not the overlapping H; D, of the same length")
        << march << period("2024-02-01", "2024-02-29") << period("2023-03-01", "2023-03-31") << "2,50" << "1,50";
    // No period ends 15 April 2023, so of C, D and E, all starting 1 March 2023, E with the latest
    // end is taken.
    QTest::newRow("J: same start, later end; a year before by latest ending")
        << period("2024-03-01", "2024-04-15")
        << period("2024-02-01", "2024-02-29") << period("2023-03-01", "2023-04-30") << "2,50" << "1,30";
    // Nothing starts 10 March 2023, so no year-before period; H ends after K starts, so G is
    // previous.
    QTest::newRow("K: inside I") << period("2024-03-10", "2024-03-20")
        << period("2024-02-01", "2024-02-29") << none << "2,50" << "";
    QTest::newRow("L: same end, later start; H ends on L's first day")
        << period("2024-03-15", "2024-03-31") << period("2024-02-01", "2024-02-29") << none << "2,50" << "";
    // F ends 15 February, H's first day, so the previous is E.
    QTest::newRow("H: F ends on H's first day") << period("2024-02-15", "2024-03-15")
        << period("2023-03-01", "2023-04-30") << none << "1,30" << "";
    // clang-format on
}

void TestPeriodComparison::matchedByTheirOwnDates()
{
    QFETCH(PeriodDates, current);
    QFETCH(PeriodDates, previous);
    QFETCH(PeriodDates, yearBefore);
    QFETCH(QString, previousIrs);
    QFETCH(QString, yearBeforeIrs);
    PeriodComparison comparison;
    DB_TRY(comparison = PeriodComparison::read(*m_server, current, brazil));
    QCOMPARE(comparison.period(Against::Previous), previous);
    QCOMPARE(comparison.period(Against::YearBefore), yearBefore);
    // The rows are the earlier period's own: COLOMBO's IRS differs in every period.
    const auto irs = [&](Against against) {
        const PanelRow* row = comparison.earlierRow(against, QStringLiteral("COLOMBO"));
        // With 1000 subscribers, COLOMBO's nr_01 of 25 in G reads as 2,50.
        return row ? PanelData::irsText(*row, brazil) : QString();
    };
    QCOMPARE(irs(Against::Previous), previousIrs);
    QCOMPARE(irs(Against::YearBefore), yearBeforeIrs);
}

void TestPeriodComparison::changesOfEachArea_data()
{
    QTest::addColumn<QString>("aps");
    QTest::addColumn<int>("indicator");
    QTest::addColumn<int>("against");
    QTest::addColumn<int>("trend");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tooltip");
    // Indicator, comparison and trend go in as ints and are cast back in the test.
    const int irs = int(IndicatorId::Irs);
    const int iredc = int(IndicatorId::Iredc);
    const int iis = int(IndicatorId::Iis);
    const int previous = int(Against::Previous);
    const int year = int(Against::YearBefore);

    // clang-format off
    // IRS 2,50 then 2,00: lower is better.
    QTest::newRow("fell, better")   << "COLOMBO"  << irs << previous << int(Trend::Better) << "↓ 0,50"
        << "Período anterior, 01/02/2024 a 29/02/2024: 2,50% (melhor)";
    QTest::newRow("rose, worse")    << "COLOMBO"  << irs << year     << int(Trend::Worse)  << "↑ 0,50"
        << "Um ano antes, 01/03/2023 a 31/03/2023: 1,50% (pior)";
    // Equal values show "=" with no difference, and the tooltip uses the per-mil sign.
    QTest::newRow("same, per mil")  << "COLOMBO"  << iredc << previous << int(Trend::Equal) << "="
        << "Período anterior, 01/02/2024 a 29/02/2024: 3,00‰ (igual)";
    // The share within the time limit, 80 % then 90 %: higher is better.
    QTest::newRow("share rose, better") << "COLOMBO" << iis << previous << int(Trend::Better) << "↑ 10,00"
        << "Período anterior, 01/02/2024 a 29/02/2024: 80,00% (melhor)";
    QTest::newRow("equal")          << "CURITIBA" << irs << previous << int(Trend::Equal)  << "="
        << "Período anterior, 01/02/2024 a 29/02/2024: 0,50% (igual)";
    // D's CURITIBA row, 30 of 2000, is 1,50, so the fall is one whole point.
    QTest::newRow("fell a whole point") << "CURITIBA" << irs << year << int(Trend::Better) << "↓ 1,00"
        << "Um ano antes, 01/03/2023 a 31/03/2023: 1,50% (melhor)";
    // No subscribers now: nothing to compare; the grid says why for the whole row.
    QTest::newRow("none now")       << "FRIBURGO" << irs << previous << int(Trend::Missing) << "—" << "";
    // SERRA has no row in G; the tooltip still names G's dates.
    QTest::newRow("area not in the previous period") << "SERRA" << irs << previous << int(Trend::Missing) << "—"
        << "Sem período anterior para SERRA: o período 01/02/2024 a 29/02/2024 não tem essa área";
    // SERRA's row in D has 0 subscribers.
    QTest::newRow("no subscribers a year before") << "SERRA" << irs << year << int(Trend::Missing) << "—"
        << "Sem assinantes no período de um ano antes (01/03/2023 a 31/03/2023)";
    // LINHARES's G row has NULL subscribers, reported as none.
    QTest::newRow("previous without subscribers") << "LINHARES" << irs << previous << int(Trend::Missing) << "—"
        << "Sem assinantes no período anterior (01/02/2024 a 29/02/2024)";
    // LINHARES has no row in D.
    QTest::newRow("area not in the year before") << "LINHARES" << irs << year << int(Trend::Missing) << "—"
        << "Sem o período de um ano antes para LINHARES: o período 01/03/2023 a 31/03/2023 não tem essa área";
    // clang-format on
}

void TestPeriodComparison::changesOfEachArea()
{
    QFETCH(QString, aps);
    QFETCH(int, indicator);
    QFETCH(int, against);
    QFETCH(int, trend);
    QFETCH(QString, text);
    QFETCH(QString, tooltip);
    PeriodComparison comparison;
    DB_TRY(comparison = PeriodComparison::read(*m_server, march, brazil));
    // The current row is read as the panel reads it, through PanelData::readRows on a query for
    // one area of I.
    db::Query query(*m_server);
    query.setSql(QStringLiteral("select * from pgmq where dt_inicio = '2024-03-01' and dt_termino = "
                                "'2024-03-31' and tx_aps = '%1'")
                     .arg(aps));
    DB_TRY(query.open());
    const QVector<PanelRow> rows = PanelData::readRows(query);
    // One row per area and period, so rows[0] is the area's.
    QCOMPARE(rows.size(), 1);
    const IndicatorChange change =
        comparison.change(rows[0], static_cast<Against>(against), static_cast<IndicatorId>(indicator));
    QCOMPARE(int(change.trend), trend);
    QCOMPARE(comparison.changeText(change), text);
    QCOMPARE(
        comparison.changeToolTip(change, static_cast<Against>(against), static_cast<IndicatorId>(indicator)),
        tooltip);
}

// Both earlier periods take four statements whatever the number of areas, and the search for
// their dates reads the unique key alone.
void TestPeriodComparison::fewStatementsOnTheUniqueKey()
{
    // No period at all a year before the earliest: its message names the start it looked for.
    const PeriodDates first = period("2023-02-01", "2023-02-28");
    PeriodComparison comparison;
    DB_TRY(comparison = PeriodComparison::read(*m_server, first, brazil));
    // A row built by hand for COLOMBO in A's period, against which neither earlier period exists.
    PanelRow colombo;
    colombo.aps = QStringLiteral("COLOMBO");
    std::array<qint64, pgmqFigureColumnCount> counts{};
    counts[0] = 1000;
    colombo.figures = pgmqFigures(counts, first.inicio, first.termino);
    // No previous period at all, so the tooltip names no dates.
    QCOMPARE(comparison.changeToolTip(comparison.change(colombo, Against::Previous, IndicatorId::Irs),
                                      Against::Previous, IndicatorId::Irs),
             QStringLiteral("Sem período anterior para COLOMBO"));
    // A year back from A's start is 1 February 2022, named in the message.
    QCOMPARE(comparison.changeToolTip(comparison.change(colombo, Against::YearBefore, IndicatorId::Irs),
                                      Against::YearBefore, IndicatorId::Irs),
             QStringLiteral("Sem o período de um ano antes (01/02/2022)"));

    // Questions counts the statements this session has sent, the reading SELECT included.
    const auto questions = [&] {
        return testdb::scalar(*m_server, QStringLiteral("select variable_value from information_schema."
                                                        "session_status where variable_name = 'Questions'"))
            .toLongLong();
    };
    // One area more in each period would add no statement.
    const qint64 before = questions();
    DB_TRY(PeriodComparison::read(*m_server, march, brazil));
    const qint64 statements = questions() - before - 1; // less the count's own
    QVERIFY2(statements <= 4, qPrintable(QString::number(statements)));

    // Fills each '?' in order with a quoted date and asks the server for the plan of its first
    // row: key is the index chosen, and Extra says whether only the index was read and whether a
    // sort was needed.
    const auto plan = [&](QString sql, const QStringList& dates) {
        for (const QString& date : dates)
            sql.replace(sql.indexOf(QLatin1Char('?')), 1, QStringLiteral("'%1'").arg(date));
        db::Query explain(*m_server);
        explain.setSql(QStringLiteral("explain ") + sql);
        explain.open();
        return QStringList{explain.asText(QStringLiteral("key")), explain.asText(QStringLiteral("Extra"))};
    };
    QStringList previous;
    // The previous statement takes the current start twice.
    DB_TRY(previous = plan(PeriodComparison::previousStatement(), {"2024-03-01", "2024-03-01"}));
    // Read from an index in its order and stopped at the first entry: a sort would read
    // every earlier period of the table first (0.85 s on 2,000,000 rows).
    QCOMPARE(previous.value(0), QStringLiteral("ix_pgmq_termino"));
    // Index-only and no filesort: the search walks ix_pgmq_termino in order and stops at the first
    // entry.
    QVERIFY2(previous.value(1).contains(QStringLiteral("Using index")), qPrintable(previous.value(1)));
    QVERIFY2(!previous.value(1).contains(QStringLiteral("filesort")), qPrintable(previous.value(1)));
    QStringList yearBefore;
    // The year-before statement takes the start a year back and is answered from the unique key
    // alone.
    DB_TRY(yearBefore = plan(PeriodComparison::yearBeforeStatement(), {"2023-03-01"}));
    QCOMPARE(yearBefore.value(0), QStringLiteral("uk_pgmq_periodo"));
    QVERIFY2(yearBefore.value(1).contains(QStringLiteral("Using index")), qPrintable(yearBefore.value(1)));
}

// Creates the application object and runs every slot in order.
QTEST_MAIN(TestPeriodComparison)
#include "TestPeriodComparison.moc"
