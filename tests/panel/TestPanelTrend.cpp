#include "data/Messages.h"
#include "data/PanelTrend.h"
#include "forms/ufrmPainel.h"
#include "panel/TrendTableModel.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestDb.h"

#include <QAbstractItemModelTester>
#include <QChart>
#include <QChartView>
#include <QColor>
#include <QComboBox>
#include <QLineSeries>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

const QString database = QStringLiteral("tramelia_tendencia");
const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
const PanelTrend::Period april{QDate(2024, 4, 1), QDate(2024, 4, 30)};

// Four months up to April 2024, worked out by hand (IRS = nr_01 / subscribers * 100):
//   CURITIBA  jan 3,00 (above)  feb 2,50 (above)  mar 2,00 (at the target)  apr 2,25 (above)
//   VITORIA   jan 1,00          feb 0 subscribers mar subscribers empty     apr no row
//   ZETA      only mar 0,20 (an area not among the twenty)
// May, after April, and a period from mid-March to mid-May, which ends after April, are
// never taken.
const QString fourMonths = QStringLiteral(
    "(tx_aps, dt_inicio, dt_termino, nr_assinantes, nr_01, nr_08_a) VALUES "
    "('CURITIBA','2024-01-01','2024-01-31',1000,30,1), ('VITORIA','2024-01-01','2024-01-31',1000,10,3),"
    "('CURITIBA','2024-02-01','2024-02-29',1000,25,2), ('VITORIA','2024-02-01','2024-02-29',0,4,0),"
    "('CURITIBA','2024-03-01','2024-03-31',1000,20,2), ('VITORIA','2024-03-01','2024-03-31',NULL,1,1),"
    "('ZETA','2024-03-01','2024-03-31',500,1,5),"
    "('CURITIBA','2024-04-01','2024-04-30',400,9,1),"
    "('CURITIBA','2024-05-01','2024-05-31',1000,90,9), ('CURITIBA','2024-03-15','2024-05-15',1000,90,9)");

// One cell as the grid shows it: its text, and whether it is red (above), green, or neither.
enum class Shade
{
    Red,
    Green,
    None
};

} // namespace

class TestPanelTrend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void handComputedTable_data();
    void handComputedTable();
    void crowdedPeriodsStillGiveTheLatest();
    void readWhenTheTabIsFirstShown();

private:
    static int areaRow(const PanelTrend& trend, const QString& area);
    std::unique_ptr<db::Connection> m_server;
};

int TestPanelTrend::areaRow(const PanelTrend& trend, const QString& area)
{
    return static_cast<int>(trend.areas().indexOf(area));
}

void TestPanelTrend::initTestCase()
{
    DB_TRY(m_server = testdb::freshDatabase(database));
}

void TestPanelTrend::init()
{
    DB_TRY(testdb::resetPgmq(*m_server, fourMonths));
}

void TestPanelTrend::handComputedTable_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("curitiba");
    QTest::addColumn<QList<Shade>>("curitibaShades");
    QTest::addColumn<QStringList>("vitoria");
    QTest::addColumn<QStringList>("zeta");
    QTest::addColumn<QString>("curitibaAbove");

    const QString d = QStringLiteral("—");
    using S = Shade;
    // Fewer periods than asked: the four there are.
    QTest::newRow("12 asked, 4 there")
        << 12 << QStringList{"01/2024", "02/2024", "03/2024", "04/2024"}
        << QStringList{"3,00", "2,50", "2,00", "2,25"} << QList<Shade>{S::Red, S::Red, S::Green, S::Red}
        << QStringList{"1,00", d, d, d} << QStringList{d, d, "0,20", d} << QStringLiteral("3 de 4");
    // Fewer asked than there are: the latest.
    QTest::newRow("3 asked") << 3 << QStringList{"02/2024", "03/2024", "04/2024"}
                             << QStringList{"2,50", "2,00", "2,25"} << QList<Shade>{S::Red, S::Green, S::Red}
                             << QStringList{d, d, d} << QStringList{d, "0,20", d} << QStringLiteral("2 de 3");
}

void TestPanelTrend::handComputedTable()
{
    QFETCH(int, count);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, curitiba);
    QFETCH(QList<Shade>, curitibaShades);
    QFETCH(QStringList, vitoria);
    QFETCH(QStringList, zeta);
    QFETCH(QString, curitibaAbove);

    PanelTrend trend;
    DB_TRY(trend = PanelTrend::read(*m_server, april, count));
    TrendTableModel model(brazil);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setTrend(trend);

    // Every one of the twenty areas has a row, with or without data, and the extra one too.
    QCOMPARE(model.rowCount(), 21);
    QCOMPARE(model.columnCount(), headers.size() + 2);
    for (int p = 0; p < headers.size(); ++p)
        QCOMPARE(model.headerData(p + 1, Qt::Horizontal).toString(), headers[p]);

    const auto texts = [&](const QString& area) {
        QStringList shown;
        const int row = areaRow(model.trend(), area);
        for (int p = 0; p < headers.size(); ++p)
            shown << model.data(model.index(row, p + 1)).toString();
        return shown;
    };
    QCOMPARE(texts(QStringLiteral("CURITIBA")), curitiba);
    QCOMPARE(texts(QStringLiteral("VITORIA")), vitoria);
    QCOMPARE(texts(QStringLiteral("ZETA")), zeta);
    QCOMPARE(texts(QStringLiteral("APUCARANA")), QStringList(headers.size(), QStringLiteral("—")));

    const int c = areaRow(model.trend(), QStringLiteral("CURITIBA"));
    QColor red;
    QColor green;
    for (int p = 0; p < headers.size(); ++p) {
        const QColor colour = model.data(model.index(c, p + 1), Qt::ForegroundRole).value<QColor>();
        QVERIFY(colour.isValid());
        (curitibaShades[p] == Shade::Red ? red : green) = colour;
        QCOMPARE(
            model.data(model.index(c, p + 1), Qt::ToolTipRole).toString().contains(QStringLiteral("Acima")),
            curitibaShades[p] == Shade::Red);
    }
    QVERIFY(red.isValid() && green.isValid() && red != green);
    QCOMPARE(model.data(model.index(c, model.aboveColumn())).toString(), curitibaAbove);

    // A dash says why: no row, or no subscribers (0 or empty).
    const int v = areaRow(model.trend(), QStringLiteral("VITORIA"));
    const int last = static_cast<int>(headers.size());
    QVERIFY(!model.data(model.index(v, last), Qt::ForegroundRole).isValid());
    QCOMPARE(trend.gap(v, last - 1), PanelTrend::Gap::NoRow);
    QVERIFY(model.data(model.index(v, last), Qt::ToolTipRole)
                .toString()
                .contains(QStringLiteral("não tem linha")));
    QCOMPARE(trend.gap(v, last - 2), PanelTrend::Gap::NoSubscribers);
    QVERIFY(model.data(model.index(v, last - 1), Qt::ToolTipRole)
                .toString()
                .contains(data::messages::semAssinantes()));

    // IREDC of the same rows: CURITIBA in April 1 / 400 * 1000 = 2,50 per thousand, above.
    model.setIndicator(pgmq::IndicatorId::Iredc);
    QCOMPARE(model.data(model.index(c, last)).toString(), QStringLiteral("2,50"));
    QCOMPARE(model.data(model.index(c, last), Qt::ForegroundRole).value<QColor>(), red);
}

// A period that holds far more rows than twenty areas fills the first, bounded read of the
// key: the trend must still reach back the periods asked for.
void TestPanelTrend::crowdedPeriodsStillGiveTheLatest()
{
    QStringList values;
    const qint64 bound = PanelTrend::scanBound(3);
    for (qint64 i = 0; i < bound + 10; ++i)
        values << QStringLiteral("('X%1','2024-04-01','2024-04-30',100,1,0)").arg(i, 4, 10, QLatin1Char('0'));
    DB_TRY(m_server->execute(QStringLiteral("INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, nr_assinantes, "
                                            "nr_01, nr_08_a) VALUES ") +
                             values.join(QLatin1Char(','))));
    PanelTrend trend;
    DB_TRY(trend = PanelTrend::read(*m_server, april, 3));
    QCOMPARE(trend.periods(),
             (QVector<PanelTrend::Period>{
                 {QDate(2024, 2, 1), QDate(2024, 2, 29)}, {QDate(2024, 3, 1), QDate(2024, 3, 31)}, april}));
    QCOMPARE(trend.rowsOf(areaRow(trend, QStringLiteral("CURITIBA"))).size(), 3);
    QCOMPARE(trend.rows().size(), 2 + 3 + 1 + bound + 10);
}

// The window reads nothing for the tab until it is shown; then the grid holds the trend,
// the shorter one without reading again, and selected rows become lines.
void TestPanelTrend::readWhenTheTabIsFirstShown()
{
    QVector<PanelRow> period(1);
    period[0].aps = QStringLiteral("CURITIBA");
    period[0].inicio = april.inicio;
    period[0].termino = april.termino;
    ScriptedPrompter prompter;
    TfrmPainel panel(*m_server, prompter, period, QStringLiteral("CURITIBA"));
    panel.show();
    QVERIFY(panel.trend().periods().isEmpty());
    // Once opened, the tab works from what it read: the rows deleted now are not seen.
    auto* tabs = panel.findChild<QTabWidget*>(QStringLiteral("pgcPainel"));
    auto* tab = panel.findChild<QWidget*>(QStringLiteral("tabTendencia"));
    QVERIFY(tabs && tab);
    tabs->setCurrentWidget(tab);
    QCOMPARE(panel.trend().periods().size(), 4);
    DB_TRY(testdb::resetPgmq(*m_server));
    auto* counts = panel.findChild<QComboBox*>(QStringLiteral("cmbTendenciaPeriodos"));
    counts->setCurrentIndex(counts->findData(PanelTrend::longCount));
    QCOMPARE(panel.trend().periods().size(), 4);
    QVERIFY(prompter.calls().isEmpty());

    auto* grid = panel.findChild<QTableView*>(QStringLiteral("grdTendencia"));
    auto* chart = panel.findChild<QChartView*>(QStringLiteral("chtTendencia"));
    const int c = areaRow(panel.trend(), QStringLiteral("CURITIBA"));
    const int v = areaRow(panel.trend(), QStringLiteral("VITORIA"));
    grid->selectionModel()->select(grid->model()->index(c, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid->selectionModel()->select(grid->model()->index(v, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The target, CURITIBA's four points, VITORIA's one (its other months have no value).
    QStringList lines;
    for (QAbstractSeries* s : chart->chart()->series()) {
        auto* line = qobject_cast<QLineSeries*>(s);
        QVERIFY(line);
        lines << QStringLiteral("%1:%2").arg(line->name()).arg(line->count());
    }
    QCOMPARE(lines, (QStringList{"Meta 2%:2", "CURITIBA:4", "VITORIA:1"}));

    // The other indicator keeps the areas picked: their lines are IREDC's now.
    auto* indicator = panel.findChild<QComboBox*>(QStringLiteral("cmbTendenciaIndicador"));
    indicator->setCurrentIndex(indicator->findText(QStringLiteral("IREDC")));
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 2);
    QCOMPARE(chart->chart()->series().value(0)->name(), QStringLiteral("Meta 2‰"));
    QCOMPARE(chart->chart()->series().size(), 3);
}

QTEST_MAIN(TestPanelTrend)
#include "TestPanelTrend.moc"
