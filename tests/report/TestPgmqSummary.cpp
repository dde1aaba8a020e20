/*
 * Checks composePgmqSummary and formatTwoDecimals: the exact summary lines, the percentages and
 * per-thousand rates derived from the row's counts, the period line, and the AppError raised for
 * missing fields or zero subscribers. Each test starts from MapFieldSource::pgmqRow, whose counts
 * are zero with one subscriber, and changes only the fields under test. errorOf turns a thrown
 * AppError into its text so that data rows can compare messages. Formatting runs under Brazilian
 * and United States locales to show which parts follow the locale.
 */
#include "core/AppError.h"
#include "data/DecimalText.h"
#include "report/PgmqSummary.h"
#include "tests/report/MapFieldSource.h"

#include <QDate>
#include <QTest>

namespace {

const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
const QLocale unitedStates(QLocale::English, QLocale::UnitedStates);

// Returns the text of the AppError that composePgmqSummary throws, or a marker text when it
// succeeds, so a test fails with a readable difference instead of an uncaught exception.
QString errorOf(const db::FieldSource& row)
{
    try {
        composePgmqSummary(row, brazil);
    } catch (const AppError& e) {
        return e.text();
    }
    return QStringLiteral("(nenhum erro)");
}

} // namespace

class TestPgmqSummary : public QObject
{
    Q_OBJECT

private slots:
    void workedValues_data();
    void workedValues();
    void allCountsZeroWithOneSubscriber();
    void sharesOfSmallAndNegativeTotals_data();
    void sharesOfSmallAndNegativeTotals();
    void zeroSubscribers_data();
    void zeroSubscribers();
    void missingField_data();
    void missingField();
    void periodLine_data();
    void periodLine();
    void twoDecimals_data();
    void twoDecimals();
};

void TestPgmqSummary::workedValues_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("assinantes");
    QTest::addColumn<int>("nr01");
    QTest::addColumn<int>("nr02a");
    QTest::addColumn<int>("nr02b");
    QTest::addColumn<int>("nr08a");
    QTest::addColumn<QString>("line6");
    QTest::addColumn<QString>("line10");
    QTest::addColumn<QString>("line11");
    QTest::addColumn<QString>("line12");
    QTest::addColumn<QString>("line43");

    // clang-format off
    QTest::newRow("pt_BR above both targets") << brazil << 1000 << 25 << 3 << 1 << 9
        << "  - Índice: 2,50% - Acima do esperado (2%)"
        << "  - Instalações Realizadas no Prazo: 3 (75,00%)"
        << "  - Instalações Realizadas Fora do Prazo: 1 (25,00%)"
        << "  - Total de Instalações Realizadas: 4"
        << "  - Índice: 9,00/mil - Acima do esperado (2/mil)";
    // 20 complaints per 1000 subscribers is exactly 2,00% and reads as below, because only a value
    // greater than the target counts as above; no installations gives shares of 0,00%, not a
    // division error.
    QTest::newRow("pt_BR exactly 2 is below")  << brazil << 1000 << 20 << 0 << 0 << 2
        << "  - Índice: 2,00% - Abaixo do esperado (2%)"
        << "  - Instalações Realizadas no Prazo: 0 (0,00%)"
        << "  - Instalações Realizadas Fora do Prazo: 0 (0,00%)"
        << "  - Total de Instalações Realizadas: 0"
        << "  - Índice: 2,00/mil - Abaixo do esperado (2/mil)";
    // 1 of 4000 is 0,025%, rounded half up to 0,03%; 9 of 4000 per thousand is 2,25/mil, over the
    // 2/mil target; 1 of 3 installations is 33,33% and 2 of 3 is 66,67%.
    QTest::newRow("pt_BR IREDC 2.25")          << brazil << 4000 << 1 << 1 << 2 << 9
        << "  - Índice: 0,03% - Abaixo do esperado (2%)"
        << "  - Instalações Realizadas no Prazo: 1 (33,33%)"
        << "  - Instalações Realizadas Fora do Prazo: 2 (66,67%)"
        << "  - Total de Instalações Realizadas: 3"
        << "  - Índice: 2,25/mil - Acima do esperado (2/mil)";
    // Same counts as the first row: only the decimal separator follows the locale, while the
    // labels stay in Portuguese.
    QTest::newRow("en_US above both targets")  << unitedStates << 1000 << 25 << 3 << 1 << 9
        << "  - Índice: 2.50% - Acima do esperado (2%)"
        << "  - Instalações Realizadas no Prazo: 3 (75.00%)"
        << "  - Instalações Realizadas Fora do Prazo: 1 (25.00%)"
        << "  - Total de Instalações Realizadas: 4"
        << "  - Índice: 9.00/mil - Acima do esperado (2/mil)";
    // Counts are printed without thousands separators. 12345 of 80235 is 15.386%, shown as 15.39%.
    // 4001 per 2000000 is 2.0005 per thousand, printed as 2.00 yet above the target, because the
    // comparison uses the unrounded rate.
    QTest::newRow("en_US large counts")        << unitedStates << 2000000 << 1234567 << 12345 << 67890 << 4001
        << "  - Índice: 61.73% - Acima do esperado (2%)"
        << "  - Instalações Realizadas no Prazo: 12345 (15.39%)"
        << "  - Instalações Realizadas Fora do Prazo: 67890 (84.61%)"
        << "  - Total de Instalações Realizadas: 80235"
        << "  - Índice: 2.00/mil - Acima do esperado (2/mil)";
    // clang-format on
}

void TestPgmqSummary::workedValues()
{
    QFETCH(QLocale, locale);
    QFETCH(int, assinantes);
    QFETCH(int, nr01);
    QFETCH(int, nr02a);
    QFETCH(int, nr02b);
    QFETCH(int, nr08a);

    MapFieldSource row = MapFieldSource::pgmqRow();
    row.set(QStringLiteral("nr_assinantes"), assinantes);
    row.set(QStringLiteral("nr_01"), nr01);
    row.set(QStringLiteral("nr_02_a"), nr02a);
    row.set(QStringLiteral("nr_02_b"), nr02b);
    row.set(QStringLiteral("nr_08_a"), nr08a);
    const QStringList lines = composePgmqSummary(row, locale).lines;

    // Each row here yields 56 lines; the column names count from 1, so lines[5] is line6.
    QCOMPARE(lines.size(), 56);
    QTEST(lines[5], "line6");
    QTEST(lines[9], "line10");
    QTEST(lines[10], "line11");
    QTEST(lines[11], "line12");
    QTEST(lines[42], "line43");
}

void TestPgmqSummary::allCountsZeroWithOneSubscriber()
{
    const PgmqSummary summary = composePgmqSummary(MapFieldSource::pgmqRow(), brazil);

    const QStringList expected = {
        "1 - Índice de Reclamação do Serviço - IRS: ",
        "",
        "  - Reclamações Recebidas: 0",
        "  - Número de Assinantes: 1",
        "",
        "  - Índice: 0,00% - Abaixo do esperado (2%)",
        "",
        "2 - Índice de Instalação de Serviço - IIS: ",
        "",
        "  - Instalações Realizadas no Prazo: 0 (0,00%)",
        "  - Instalações Realizadas Fora do Prazo: 0 (0,00%)",
        "  - Total de Instalações Realizadas: 0",
        "",
        "3 - Índice de cessação de cobrança - ICCo: ",
        "",
        "  - Atendidas no Prazo de 24h: 0 (0,00%)",
        "  - Atendidas entre 24h e 48h: 0 (0,00%)",
        "  - Atendidas acima de 48h: 0 (0,00%)",
        "",
        "4 - Índice de correspondências recebidas - ICR: ",
        "",
        "  - Atendidas no Prazo de 7 dias: 0 (0,00%)",
        "  - Atendidas entre 7 e 10 dias: 0 (0,00%)",
        "  - Atendidas acima de 10 dias: 0 (0,00%)",
        "",
        "5 - Índice de Atendimento Pessoal - IAP: ",
        "",
        "  - Atendidos em até 20 minutos: 0 (0,00%)",
        "  - Atendidos em mais de 20 minutos: 0 (0,00%)",
        "",
        "6 - Índice de Chamadas Completadas - ICC: ",
        "",
        "",
        "7 - Índice de Ligações Atendidas - ILA: ",
        "",
        "",
        "",
        "8 - Índice de Reclamação por Erro em Documento de Cobrança - IREDC: ",
        "",
        "  - Reclamações Recebidas: 0",
        "  - Número de Cobranças Emitidas: 1",
        "",
        "  - Índice: 0,00/mil - Abaixo do esperado (2/mil)",
        "",
        "9 - Índice de Interrupções Solucionadas - IITS: ",
        "",
        "  - Atendidas no Prazo de 24h: 0 (0,00%)",
        "  - Atendidas entre 24h e 48h: 0 (0,00%)",
        "  - Atendidas acima de 48h: 0 (0,00%)",
        "",
        "10 - Índice de Solicitações de Reparos Atendidas - ISRA: ",
        "",
        "  - Atendidas no Prazo de 24h: 0 (0,00%)",
        "  - Atendidas entre 24h e 48h: 0 (0,00%)",
        "  - Atendidas acima de 48h: 0 (0,00%)",
        "",
    };
    // Headings end with a space after the colon, and blocks 6 and 7 have no detail lines, only
    // blank ones.
    QCOMPARE(summary.lines, expected);
    QCOMPARE(summary.periodo, QStringLiteral("Período: 01/03/2024 a 31/03/2024"));
    // pgmqSummaryText ends each line with CRLF, so the empty second line shows up as two CRLFs in
    // a row.
    QVERIFY(pgmqSummaryText(summary.lines).startsWith(expected[0] + "\r\n\r\n" + expected[2] + "\r\n"));
    // The last line is empty and is still followed by CRLF, so the text ends with two of them
    // after the final detail line.
    QVERIFY(pgmqSummaryText(summary.lines).endsWith(expected[54] + "\r\n\r\n"));
}

void TestPgmqSummary::sharesOfSmallAndNegativeTotals_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("c");
    QTest::addColumn<QString>("shareA");
    QTest::addColumn<QString>("shareB");
    QTest::addColumn<QString>("shareC");

    // clang-format off
    QTest::newRow("total 0")               <<  0 << 0 << 0 << "0,00%"   << "0,00%"   << "0,00%";
    // A zero or negative sum of the three counts (here -2+2+0 and -5+2+1) prints 0,00% for all
    // three instead of dividing.
    QTest::newRow("negative total 0")      << -2 << 2 << 0 << "0,00%"   << "0,00%"   << "0,00%";
    QTest::newRow("negative total")        << -5 << 2 << 1 << "0,00%"   << "0,00%"   << "0,00%";
    // -1+3+0 is 2: -1 of 2 gives -50,00% and 3 of 2 gives 150,00%, so a negative count is still
    // divided when the sum is positive.
    QTest::newRow("negative part counted") << -1 << 3 << 0 << "-50,00%" << "150,00%" << "0,00%";
    QTest::newRow("thirds")                <<  1 << 1 << 1 << "33,33%"  << "33,33%"  << "33,33%";
    // Sum 800: 1 of 800 is 0,125%, rounded to 0,13%, and 799 of 800 is 99,875%, rounded to 99,88%.
    QTest::newRow("half at the 2nd place") <<  1 << 0 << 799 << "0,13%" << "0,00%"   << "99,88%";
    // clang-format on
}

void TestPgmqSummary::sharesOfSmallAndNegativeTotals()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, c);
    QFETCH(QString, shareA);
    QFETCH(QString, shareB);
    QFETCH(QString, shareC);

    // ICCo (lines 16 to 18) and ISRA (lines 53 to 55) share the same code path, so the
    // cases run through one and a sign of the other stays untouched.
    MapFieldSource row = MapFieldSource::pgmqRow();
    row.set(QStringLiteral("nr_03_a"), a);
    row.set(QStringLiteral("nr_03_b"), b);
    row.set(QStringLiteral("nr_03_c"), c);
    const QStringList lines = composePgmqSummary(row, brazil).lines;

    QCOMPARE(lines[15], QStringLiteral("  - Atendidas no Prazo de 24h: %1 (%2)").arg(a).arg(shareA));
    QCOMPARE(lines[16], QStringLiteral("  - Atendidas entre 24h e 48h: %1 (%2)").arg(b).arg(shareB));
    QCOMPARE(lines[17], QStringLiteral("  - Atendidas acima de 48h: %1 (%2)").arg(c).arg(shareC));
    QCOMPARE(lines[52], QStringLiteral("  - Atendidas no Prazo de 24h: 0 (0,00%)"));
}

void TestPgmqSummary::zeroSubscribers_data()
{
    QTest::addColumn<int>("reclamacoes");
    QTest::addColumn<QString>("message");

    // clang-format off
    QTest::newRow("complaints") << 5 << "Floating point division by zero";
    QTest::newRow("none")       << 0 << "Invalid floating point operation";
    // clang-format on
}

void TestPgmqSummary::zeroSubscribers()
{
    QFETCH(int, reclamacoes);

    MapFieldSource row = MapFieldSource::pgmqRow();
    row.set(QStringLiteral("nr_assinantes"), 0);
    row.set(QStringLiteral("nr_01"), reclamacoes);
    // The ratio fails before any later column is read.
    row.remove(QStringLiteral("nr_02_a"));
    QTEST(errorOf(row), "message");

    // A NULL subscriber count reads as 0 and fails alike.
    row.set(QStringLiteral("nr_assinantes"), QVariant());
    QTEST(errorOf(row), "message");
}

void TestPgmqSummary::missingField_data()
{
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QString>("message");

    // clang-format off
    QTest::newRow("closed query") << true  << QStringList{}                      << "tblPgmq: Campo 'nr_assinantes' não encontrado";
    // With two fields gone, only the first one read is reported: nr_03_c is read before nr_05_b.
    QTest::newRow("first of two") << false << QStringList{"nr_05_b", "nr_03_c"}  << "tblPgmq: Campo 'nr_03_c' não encontrado";
    // nr_08_a is read before nr_10_c, so the error names it even though both are missing.
    QTest::newRow("IREDC count")  << false << QStringList{"nr_08_a", "nr_10_c"}  << "tblPgmq: Campo 'nr_08_a' não encontrado";
    // The end date is read as well, and its absence fails the whole summary even though every
    // count is present.
    QTest::newRow("last date")    << false << QStringList{"dt_termino"}          << "tblPgmq: Campo 'dt_termino' não encontrado";
    // clang-format on
}

void TestPgmqSummary::missingField()
{
    QFETCH(bool, closed);
    QFETCH(QStringList, missing);

    MapFieldSource row = closed ? MapFieldSource() : MapFieldSource::pgmqRow();
    for (const QString& name : missing)
        row.remove(name);
    QTEST(errorOf(row), "message");
}

void TestPgmqSummary::periodLine_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QVariant>("inicio");
    QTest::addColumn<QVariant>("termino");
    QTest::addColumn<QString>("periodo");

    const QLocale germany(QLocale::German, QLocale::Germany);
    // clang-format off
    QTest::newRow("pt_BR")          << brazil       << QVariant(QDate(2024, 1, 5))  << QVariant(QDate(2024, 12, 31)) << "Período: 05/01/2024 a 31/12/2024";
    // The separator follows the locale while the order stays day, month, year; the German locale
    // gives dots.
    QTest::newRow("dot separator")  << germany      << QVariant(QDate(2024, 1, 5))  << QVariant(QDate(2024, 12, 31)) << "Período: 05.01.2024 a 31.12.2024";
    // Under the United States locale the day still comes first, with slashes.
    QTest::newRow("day first kept") << unitedStates << QVariant(QDate(2024, 1, 5))  << QVariant(QDate(2024, 2, 9))   << "Período: 05/01/2024 a 09/02/2024";
    // A date-time start prints only its date; the 13:45 time is dropped.
    QTest::newRow("date and time")  << brazil       << QVariant(QDateTime(QDate(2023, 7, 1), QTime(13, 45))) << QVariant(QDate(2023, 7, 31)) << "Período: 01/07/2023 a 31/07/2023";
    // A NULL start prints as nothing, leaving two spaces between the colon and the "a".
    QTest::newRow("NULL start")     << brazil       << QVariant()                   << QVariant(QDate(2024, 3, 31))  << "Período:  a 31/03/2024";
    // clang-format on
}

void TestPgmqSummary::periodLine()
{
    QFETCH(QLocale, locale);
    QFETCH(QVariant, inicio);
    QFETCH(QVariant, termino);

    MapFieldSource row = MapFieldSource::pgmqRow();
    row.set(QStringLiteral("dt_inicio"), inicio);
    row.set(QStringLiteral("dt_termino"), termino);
    QTEST(composePgmqSummary(row, locale).periodo, "periodo");
}

void TestPgmqSummary::twoDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("brazilText");
    QTest::addColumn<QString>("usText");

    // clang-format off
    QTest::newRow("exact half up")         << 0.125              << "0,13"     << "0.13";
    QTest::newRow("negative half away")    << -0.125             << "-0,13"    << "-0.13";
    // The double nearest 2.675 lies just below it, so it rounds to 2,67. The same holds for 1.005,
    // which gives 1,00, while the double for 0.005 gives 0,01. Rounding works on the stored binary
    // value, not on its decimal text.
    QTest::newRow("double below 2.675")    << 2.675              << "2,67"     << "2.67";
    QTest::newRow("double above 0.005")    << 0.005              << "0,01"     << "0.01";
    QTest::newRow("double below 1.005")    << 1.005              << "1,00"     << "1.00";
    QTest::newRow("quarter")               << 2.25               << "2,25"     << "2.25";
    // Rounding 99.995 to 100,00 carries through both nines into a new integer digit.
    QTest::newRow("carry through nines")   << 99.995             << "100,00"   << "100.00";
    QTest::newRow("carry to new digit")    << 9.999              << "10,00"    << "10.00";
    QTest::newRow("thirds")                << 200.0 / 3.0        << "66,67"    << "66.67";
    // A negative value that rounds to zero prints 0,00 without a minus sign, as -0.0 does.
    QTest::newRow("negative to zero")      << -0.004             << "0,00"     << "0.00";
    QTest::newRow("negative zero")         << -0.0               << "0,00"     << "0.00";
    QTest::newRow("tiny")                  << 1e-300             << "0,00"     << "0.00";
    // No thousands separator is inserted under either locale.
    QTest::newRow("no thousands")          << 1234567.891        << "1234567,89" << "1234567.89";
    // 1e20 prints all 21 integer digits, with no exponent form.
    QTest::newRow("beyond 18 digits")      << 1e20               << "100000000000000000000,00" << "100000000000000000000.00";
    QTest::newRow("negative above 100")    << -150.0             << "-150,00"  << "-150.00";
    // clang-format on
}

void TestPgmqSummary::twoDecimals()
{
    QFETCH(double, value);
    QTEST(formatTwoDecimals(value, brazil), "brazilText");
    QTEST(formatTwoDecimals(value, unitedStates), "usText");
}

QTEST_GUILESS_MAIN(TestPgmqSummary)
#include "TestPgmqSummary.moc"
