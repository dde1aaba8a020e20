#include "data/PanelData.h"
#include "panel/PanelCharts.h"
#include "panel/PanelTableModel.h"
#include "report/PgmqSummary.h"
#include "tests/report/MapFieldSource.h"

#include <QChart>
#include <QColor>
#include <QLineSeries>
#include <QTest>
#include <memory>

// Built with the IRS target moved from 2 % to 1.5 % (tests/panel/CMakeLists.txt): the
// printed summary, the panel's grid and its charts must all follow that one constant. An
// IRS of 1.8 % is below the usual target and above this one.
static_assert(pgmq::irsTarget == 1.5, "this suite is built with TRAMELIA_IRS_TARGET=1.5");

namespace {

const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);

// An area of March 2024 with 1000 subscribers and `complaints` complaints.
MapFieldSource areaRow(const QString& aps, qint64 complaints)
{
    MapFieldSource row = MapFieldSource::pgmqRow();
    row.set(QStringLiteral("tx_aps"), aps);
    row.set(QStringLiteral("nr_assinantes"), 1000);
    row.set(QStringLiteral("nr_01"), complaints);
    return row;
}

PanelRow panelRow(const MapFieldSource& source)
{
    PanelRow row;
    row.aps = source.fieldValue(QStringLiteral("tx_aps")).toString();
    row.inicio = source.fieldValue(QStringLiteral("dt_inicio")).toDate();
    row.termino = source.fieldValue(QStringLiteral("dt_termino")).toDate();
    row.figures = readPgmqFigures(source);
    return row;
}

} // namespace

class TestIrsTargetFollows : public QObject
{
    Q_OBJECT

private slots:
    void summaryPanelAndChartsFollowTheTarget();
};

void TestIrsTargetFollows::summaryPanelAndChartsFollowTheTarget()
{
    // 1.4 % below both targets, 1.8 % between them, 3 % above both.
    const MapFieldSource below = areaRow(QStringLiteral("ABAIXO"), 14);
    const MapFieldSource between = areaRow(QStringLiteral("ENTRE"), 18);
    const MapFieldSource above = areaRow(QStringLiteral("ACIMA"), 30);

    // The printed summary's IRS line.
    QCOMPARE(composePgmqSummary(between, brazil).lines[5],
             QStringLiteral("  - Índice: 1,80% - Acima do esperado (1,5%)"));
    QCOMPARE(composePgmqSummary(below, brazil).lines[5],
             QStringLiteral("  - Índice: 1,40% - Abaixo do esperado (1,5%)"));
    // IREDC keeps its own target.
    QVERIFY(composePgmqSummary(between, brazil).lines[42].endsWith(QStringLiteral("(2/mil)")));

    // The panel's grid: the place against the target, its colour and the heading.
    const QVector<PanelRow> rows = {panelRow(below), panelRow(between), panelRow(above)};
    PanelTableModel model(brazil);
    model.setRows(rows);
    QCOMPARE(model.headerText(PanelTableModel::IrsMeta), QStringLiteral("IRS: meta 1,5%"));
    QCOMPARE(model.cellText(1, PanelTableModel::IrsMeta), QStringLiteral("Acima"));
    QCOMPARE(model.cellText(0, PanelTableModel::IrsMeta), QStringLiteral("Abaixo"));
    const auto color = [&](int row) { return model.cellColor(row, PanelTableModel::Irs).value<QColor>(); };
    QVERIFY(color(0).isValid() && color(0) != color(2));
    QCOMPARE(color(1), color(2));

    // The charts' target line, per area and per period, at 1.5 and named for it.
    const auto targetLine = [](QChart& chart) { return qobject_cast<QLineSeries*>(chart.series().value(1)); };
    const std::unique_ptr<QChart> perArea(panelCharts::perArea(panelCharts::Indicator::Irs, rows, brazil));
    const std::unique_ptr<QChart> history(
        panelCharts::history(panelCharts::Indicator::Irs, rows, 300, brazil));
    for (QChart* chart : {perArea.get(), history.get()}) {
        QLineSeries* line = targetLine(*chart);
        QVERIFY(line);
        QCOMPARE(line->name(), QStringLiteral("Meta 1,5%"));
        QCOMPARE(line->count(), 2);
        for (const QPointF& p : line->points())
            QCOMPARE(p.y(), 1.5);
    }
}

QTEST_MAIN(TestIrsTargetFollows)
#include "TestIrsTargetFollows.moc"
