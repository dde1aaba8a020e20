/*
 * Tests the publication check, which compares one period's rows of area counts with the previous
 * period's and reports each finding as a text line. Each data row of the findings test starts from
 * twenty complete rows for March and for April, applies a change to either month, and compares the
 * lines `PublicationCheck::check` returns at a given factor with the expected list. The helpers
 * keep each row's figures in step with its counts, the same way reading a row does. Other tests
 * check the field captions and, against a real server, which period counts as the previous one and
 * what reading a period reports.
 */
#include "data/PgmqCatalogue.h"
#include "data/PublicationCheck.h"
#include "data/ServiceAreas.h"
#include "tests/support/TestDb.h"

#include <QTest>
#include <functional>

namespace {

// March is the previous period and April the one checked; the `since` text in the expected lines
// is March's range.
const QDate marchStart(2024, 3, 1);
const QDate marchEnd(2024, 3, 31);
const QDate aprilStart(2024, 4, 1);
const QDate aprilEnd(2024, 4, 30);

// One area's row with every count given: 1000 subscribers, every other count 10 (IRS 1%,
// IREDC 10‰), figures made by the program's own code.
PanelRow fullRow(const QString& aps, const QDate& inicio, const QDate& termino)
{
    PanelRow row;
    row.aps = aps;
    row.inicio = inicio;
    row.termino = termino;
    // Each count index is matched to its column through `pgmq::countColumns`, so subscribers get
    // 1000 and the rest get 10, giving IRS = 10 / 1000 = 1%.
    for (int i = 0; i < PanelCounts::size; ++i)
        row.counts.set(i, pgmq::countColumns[static_cast<size_t>(i)] == pgmq::NrAssinantes ? 1000 : 10);
    return row;
}

// Makes the figures again from the counts, as reading a row does.
void refigure(PanelRow& row)
{
    // Gathers, in figure-column order, the counts the figures are made from, taking an empty count
    // as 0.
    std::array<qint64, pgmqFigureColumnCount> counts{};
    for (int i = 0; i < pgmqFigureColumnCount; ++i)
        counts[static_cast<size_t>(i)] =
            row.counts[pgmq::figureCountIndex[static_cast<size_t>(i)]].value_or(0);
    // Reset first so a row whose subscribers became 0 or empty holds no figures rather than those
    // left from before the change.
    row.figures.reset();
    // With no subscribers the indices cannot be divided out, so the row is left without figures.
    if (counts[static_cast<size_t>(pgmq::figureIndex(pgmq::NrAssinantes))] != 0)
        row.figures = pgmqFigures(counts, row.inicio, row.termino);
}

QVector<PanelRow> twentyAreas(const QDate& inicio, const QDate& termino)
{
    QVector<PanelRow> rows;
    // Skips the combo's first item; the rest are the areas of which the check expects twenty.
    for (const QString& area : ServiceAreas::comboItems().mid(1)) {
        rows << fullRow(area, inicio, termino);
        refigure(rows.last());
    }
    return rows;
}

void setCount(QVector<PanelRow>& rows, const QString& aps, QLatin1StringView column, qint64 value)
{
    for (PanelRow& row : rows) {
        if (row.aps == aps) {
            // Every row of the area is changed and then refigured, so the check sees figures that
            // match the new count.
            row.counts.set(pgmq::countIndex(column), value);
            refigure(row);
        }
    }
}

// A count left empty: a row whose counts are all given but that one.
void clearCount(QVector<PanelRow>& rows, const QString& aps, QLatin1StringView column)
{
    for (PanelRow& row : rows) {
        if (row.aps != aps)
            continue;
        // A fresh `PanelCounts` starts with nothing given, so copying all but one count leaves
        // only that one empty; the dereference relies on the other counts being set, as they are
        // in rows from `fullRow`.
        PanelCounts counts;
        for (int i = 0; i < PanelCounts::size; ++i) {
            if (i != pgmq::countIndex(column))
                counts.set(i, *row.counts[i]);
        }
        row.counts = counts;
        refigure(row);
    }
}

// Findings are compared as their text lines so a failing `QCOMPARE` shows readable lines.
QStringList lines(const QVector<PublicationFinding>& findings)
{
    QStringList all;
    for (const PublicationFinding& f : findings)
        all << PublicationCheck::line(f);
    return all;
}

using Change = std::function<void(QVector<PanelRow>& march, QVector<PanelRow>& april)>;

} // namespace

// Registers the change function so it can be a column of the data-driven test.
Q_DECLARE_METATYPE(Change)

class TestPublicationCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void findings_data();
    void findings();
    void fieldCaptions();
    void previousPeriodFromTheServer();
};

void TestPublicationCheck::initTestCase()
{
    // Sets the locale the expected lines are written in: decimals as "1,00" and dates as
    // "01/03/2024".
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void TestPublicationCheck::findings_data()
{
    // Each row gives a change to March and April, the factor of change allowed, and the lines
    // expected, in order.
    QTest::addColumn<Change>("change");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QStringList>("expected");

    const QString c = QStringLiteral("CURITIBA");
    const QString since = QStringLiteral("desde 01/03/2024 a 31/03/2024");
    // clang-format off
    QTest::newRow("clean") << Change([](auto&, auto&) {}) << 3.0 << QStringList{};
    // Counts of 10 against 1 subscriber would also be over 100%, so zeroing them leaves only the
    // "still 1" finding.
    QTest::newRow("subscribers still 1") << Change([c](auto&, auto& april) {
            setCount(april, c, pgmq::NrAssinantes, 1);
            setCount(april, c, pgmq::Nr01, 0);
            setCount(april, c, pgmq::Nr08A, 0); })
        << 3.0 << QStringList{"CURITIBA; Assinantes; Ainda 1, o valor com que a linha é criada: não foi preenchido"};
    QTest::newRow("subscribers 0") << Change([c](auto&, auto& april) { setCount(april, c, pgmq::NrAssinantes, 0); })
        << 3.0 << QStringList{"CURITIBA; Assinantes; Zero: os índices da área não podem ser calculados"};
    QTest::newRow("a count empty, its caption shared") << Change([c](auto&, auto& april) { clearCount(april, c, pgmq::Nr09B); })
        << 3.0 << QStringList{"CURITIBA; IITS: Entre 24h e 48h; Não informado (vazio)"};
    QTest::newRow("subscribers empty") << Change([c](auto&, auto& april) { clearCount(april, c, pgmq::NrAssinantes); })
        << 3.0 << QStringList{"CURITIBA; Assinantes; Não informado (vazio)"};
    QTest::newRow("negative count") << Change([c](auto&, auto& april) { setCount(april, c, pgmq::NrPrazo, -5); })
        << 3.0 << QStringList{"CURITIBA; Prazo; Valor negativo (-5)"};
    // 2000 complaints of 1000 subscribers: over 100%, and 200 times March's IRS.
    QTest::newRow("IRS over 100%") << Change([c](auto&, auto& april) { setCount(april, c, pgmq::Nr01, 2000); })
        << 3.0 << QStringList{"CURITIBA; IRS: nr_01; IRS acima de 100%: 2000 é mais que Assinantes (1000)",
                              "CURITIBA; IRS; Passou de 1,00 para 200,00 " + since + " (mais de 3,00 vezes)"};
    // Both months get 1001, so the IREDC ratio is the same in both and only the over-100% finding
    // is left.
    QTest::newRow("IREDC over 100%") << Change([c](auto& march, auto& april) {
            setCount(march, c, pgmq::Nr08A, 1001);
            setCount(april, c, pgmq::Nr08A, 1001); })
        << 3.0 << QStringList{"CURITIBA; IREDC: Reclamações Recebidas; IREDC acima de 100%: 1001 é mais que Assinantes (1000)"};
    // The jump against March's 1%: exactly 3 times is not more than 3.
    QTest::newRow("3 times up, the factor itself") << Change([c](auto&, auto& april) { setCount(april, c, pgmq::Nr01, 30); })
        << 3.0 << QStringList{};
    // 31 / 1000 = 3,1%, which is 3,1 times March's 1% and so over the factor of 3.
    QTest::newRow("3,1 times up") << Change([c](auto&, auto& april) { setCount(april, c, pgmq::Nr01, 31); })
        << 3.0 << QStringList{"CURITIBA; IRS; Passou de 1,00 para 3,10 " + since + " (mais de 3,00 vezes)"};
    // 3 / 1000 = 0,3%, a fall by 1 / 0,3 ≈ 3,33 times, so the factor applies downwards as well.
    QTest::newRow("down to a third and less") << Change([c](auto&, auto& april) { setCount(april, c, pgmq::Nr01, 3); })
        << 3.0 << QStringList{"CURITIBA; IRS; Passou de 1,00 para 0,30 " + since + " (mais de 3,00 vezes)"};
    // 25 / 1000 = 2,5%: not over a factor of 3, but over a factor of 2 in the next row.
    QTest::newRow("2,5 times, factor 3") << Change([c](auto&, auto& april) { setCount(april, c, pgmq::Nr01, 25); })
        << 3.0 << QStringList{};
    QTest::newRow("2,5 times, factor 2") << Change([c](auto&, auto& april) { setCount(april, c, pgmq::Nr01, 25); })
        << 2.0 << QStringList{"CURITIBA; IRS; Passou de 1,00 para 2,50 " + since + " (mais de 2,00 vezes)"};
    // March's IRS of 0 leaves no ratio, so April's 90 / 1000 = 9% gives no finding.
    QTest::newRow("from zero: no factor to take") << Change([c](auto& march, auto& april) {
            setCount(march, c, pgmq::Nr01, 0);
            setCount(april, c, pgmq::Nr01, 90); })
        << 3.0 << QStringList{};
    // With no March row for the area there is nothing to compare with, so 900 / 1000 = 90% passes.
    QTest::newRow("area not in the previous period") << Change([c](auto& march, auto& april) {
            march.removeIf([c](const PanelRow& r) { return r.aps == c; });
            setCount(april, c, pgmq::Nr01, 900); })
        << 3.0 << QStringList{};
    // A missing area gives both a finding on the period's count and a finding for that area.
    QTest::newRow("an area missing") << Change([](auto&, auto& april) {
            april.removeIf([](const PanelRow& r) { return r.aps == QStringLiteral("SARANDI"); }); })
        << 3.0 << QStringList{"(período); A.P.S.; O período tem 19 áreas; deveria ter 20",
                              "SARANDI; A.P.S.; Área sem linha no período"};
    QTest::newRow("an area too many") << Change([](auto&, auto& april) {
            april << fullRow(QStringLiteral("ZETA"), aprilStart, aprilEnd);
            refigure(april.last()); })
        << 3.0 << QStringList{"(período); A.P.S.; O período tem 21 áreas; deveria ter 20",
                              "ZETA; A.P.S.; Área fora da lista das vinte áreas de serviço"};
    // Findings come area by area in name order, each area's fields in table order.
    QTest::newRow("several, in order") << Change([](auto&, auto& april) {
            // Set in the reverse of the expected order, so the result shows the check sorts by
            // itself.
            setCount(april, QStringLiteral("VITORIA"), pgmq::NrDesconexoes, -1);
            clearCount(april, QStringLiteral("VITORIA"), pgmq::Nr02A);
            setCount(april, QStringLiteral("APUCARANA"), pgmq::NrAssinantes, 0); })
        << 3.0 << QStringList{"APUCARANA; Assinantes; Zero: os índices da área não podem ser calculados",
                              "VITORIA; IIS: no Prazo; Não informado (vazio)",
                              "VITORIA; Desconexões; Valor negativo (-1)"};
    // clang-format on
}

void TestPublicationCheck::findings()
{
    QFETCH(Change, change);
    QFETCH(double, factor);
    QFETCH(QStringList, expected);
    // Both months are built anew for each data row, so no change carries over to the next row.
    QVector<PanelRow> march = twentyAreas(marchStart, marchEnd);
    QVector<PanelRow> april = twentyAreas(aprilStart, aprilEnd);
    change(march, april);
    // The period checked is passed first and the previous one second.
    QCOMPARE(lines(PublicationCheck::check(april, march, factor)), expected);
}

void TestPublicationCheck::fieldCaptions()
{
    // A count that is a part of an indicator is named after it; the subscribers alone.
    QCOMPARE(PublicationCheck::fieldCaption(pgmq::NrAssinantes), QStringLiteral("Assinantes"));
    QCOMPARE(PublicationCheck::fieldCaption(pgmq::Nr03A), QStringLiteral("ICCo: Prazo de 24h"));
    QCOMPARE(PublicationCheck::fieldCaption(pgmq::Nr10A), QStringLiteral("ISRA: Prazo de 24h"));
    QCOMPARE(PublicationCheck::fieldCaption(pgmq::Nr08A), QStringLiteral("IREDC: Reclamações Recebidas"));
    QCOMPARE(PublicationCheck::fieldCaption(pgmq::NrPrazo), QStringLiteral("Prazo"));
}

// The previous period is the latest one that ends before this one starts, whatever lies
// between: a period overlapping this one's start is not it. Rows read from the server
// carry every count, empty ones too.
void TestPublicationCheck::previousPeriodFromTheServer()
{
    std::unique_ptr<db::Connection> server;
    DB_TRY(server = testdb::freshDatabase(QStringLiteral("tramelia_conferencia")));
    // Four rows for one area: January, February, one from 15 February to 15 March that overlaps
    // March's start, and March with an nr_01 of 40.
    DB_TRY(testdb::resetPgmq(
        *server,
        QStringLiteral(
            "(tx_aps, dt_inicio, dt_termino, nr_assinantes, nr_01, nr_08_a) VALUES "
            "('CURITIBA','2024-01-01','2024-01-31',1000,10,1), ('CURITIBA','2024-02-01','2024-02-29',"
            "1000,10,1), ('CURITIBA','2024-02-15','2024-03-15',1000,10,1),"
            "('CURITIBA','2024-03-01','2024-03-31',1000,40,1)")));
    PeriodDates before;
    // The overlapping period ends after 1 March, so February is the one taken.
    DB_TRY(before = PublicationCheck::previousPeriod(*server, marchStart));
    QCOMPARE(before.inicio, QDate(2024, 2, 1));
    QCOMPARE(before.termino, QDate(2024, 2, 29));
    // No period ends before 1 January, so an invalid start date means there is none.
    DB_TRY(before = PublicationCheck::previousPeriod(*server, QDate(2024, 1, 1)));
    QVERIFY(!before.inicio.isValid());

    QVector<PublicationFinding> found;
    // Reads March and its previous period from the server; March's IRS is 40 / 1000 = 4% against
    // February's 10 / 1000 = 1%.
    DB_TRY(found = PublicationCheck::read(*server, marchStart, marchEnd));
    const QStringList all = lines(found);
    // 4 times February's IRS; the counts never given are empty.
    QVERIFY2(
        all.contains(QStringLiteral("CURITIBA; IRS; Passou de 1,00 para 4,00 desde 01/02/2024 a 29/02/2024 "
                                    "(mais de 3,00 vezes)")),
        qPrintable(all.join(QLatin1Char('\n'))));
    QVERIFY(all.contains(QStringLiteral("CURITIBA; Prazo; Não informado (vazio)")));
    // Only one area has rows on the server, so the count is 1, written in the singular.
    QVERIFY(all.contains(QStringLiteral("(período); A.P.S.; O período tem 1 área; deveria ter 20")));
    // Each of the other nineteen areas is reported as having no row; VITORIA stands for them.
    QVERIFY(all.contains(QStringLiteral("VITORIA; A.P.S.; Área sem linha no período")));
}

QTEST_MAIN(TestPublicationCheck)
#include "TestPublicationCheck.moc"
