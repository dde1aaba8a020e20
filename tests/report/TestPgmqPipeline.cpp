/*
 * Tests the values that PgmqPipeline hands out for its two fields, TX_PERIODO and TX_APS. rules
 * runs pgmqPipelineValue over a table of names: only those two, spelled exactly so, give a value,
 * the period line passed in and the area read from the row. Any other spelling, padding, column or
 * an empty name gives a null QVariant. valuesComeFromTheHandler checks the pipeline before and
 * after a value handler is set, and that an error raised by the row reaches the caller of
 * fieldValue.
 */
#include "core/AppError.h"
#include "report/PgmqPipeline.h"
#include "tests/report/MapFieldSource.h"

#include <QTest>

class TestPgmqPipeline : public QObject
{
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
    void valuesComeFromTheHandler();
};

void TestPgmqPipeline::rules_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QVariant>("value");

    // clang-format off
    QTest::newRow("period line")       << "TX_PERIODO" << QVariant(QStringLiteral("Período: 01/03/2024 a 31/03/2024"));
    QTest::newRow("area of the row")   << "TX_APS"     << QVariant(QStringLiteral("Ribeirão Preto"));
    // The pipeline's names match only in upper case, even though the row itself would accept the
    // lower-case one.
    QTest::newRow("lower-case area")   << "tx_aps"     << QVariant();
    QTest::newRow("mixed-case period") << "Tx_Periodo" << QVariant();
    QTest::newRow("padded name")       << "TX_APS "    << QVariant();
    QTest::newRow("other column")      << "NR_01"      << QVariant();
    QTest::newRow("empty name")        << ""           << QVariant();
    // clang-format on
}

void TestPgmqPipeline::rules()
{
    QFETCH(QString, fieldName);
    QFETCH(QVariant, value);

    // The row spells the column in lower case: the row itself is read without regard to case.
    MapFieldSource row = MapFieldSource::pgmqRow();
    row.set(QStringLiteral("tx_aps"), QStringLiteral("Ribeirão Preto"));
    const QVariant actual =
        pgmqPipelineValue(fieldName, QStringLiteral("Período: 01/03/2024 a 31/03/2024"), row);
    // Checking isNull as well as the text tells a null QVariant apart from an empty string, since
    // both convert to an empty QString.
    QCOMPARE(actual.isNull(), value.isNull());
    QCOMPARE(actual.toString(), value.toString());
}

void TestPgmqPipeline::valuesComeFromTheHandler()
{
    PgmqPipeline pipeline;
    QCOMPARE(PgmqPipeline::userName(), QStringLiteral("Configuracao"));
    QCOMPARE(PgmqPipeline::fieldNames(), (QStringList{"TX_PERIODO", "TX_APS"}));
    // With no handler set, the pipeline gives null rather than failing.
    QVERIFY(pipeline.fieldValue(QStringLiteral("TX_APS")).isNull());

    // Before the first summary the period line is empty, and a closed query fails the area.
    const MapFieldSource closedQuery;
    QString strPeriodo;
    // The lambda captures strPeriodo by reference, so the later assignment shows in the next
    // fieldValue call without setting the handler again.
    pipeline.setValueHandler(
        [&](const QString& name) { return pgmqPipelineValue(name, strPeriodo, closedQuery); });
    QCOMPARE(pipeline.fieldValue(QStringLiteral("TX_PERIODO")).toString(), QString());
    strPeriodo = QStringLiteral("Período: 01/04/2024 a 30/04/2024");
    QCOMPARE(pipeline.fieldValue(QStringLiteral("TX_PERIODO")).toString(), strPeriodo);
    // The empty MapFieldSource has no tx_aps, so its AppError passes through the handler to the
    // caller.
    QVERIFY_THROWS_EXCEPTION(AppError, pipeline.fieldValue(QStringLiteral("TX_APS")));
}

QTEST_GUILESS_MAIN(TestPgmqPipeline)
#include "TestPgmqPipeline.moc"
