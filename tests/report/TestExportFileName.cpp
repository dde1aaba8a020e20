/*
 * Checks exportFileName against a table of cases: the name joins the kind of export, the area when
 * it has visible characters, the period and the extension. A whole calendar month shows as
 * year-month, any other span as both dates joined by "a", and a row with no dates leaves the
 * period out. In the area, path separators, reserved characters and control characters each become
 * a dash. Runs of blanks and line breaks fold to one space with the ends trimmed, and accented
 * letters stay as they are.
 */
#include "report/ExportFileName.h"

#include <QTest>

class TestExportFileName : public QObject
{
    Q_OBJECT

private slots:
    void names_data();
    void names();
};

void TestExportFileName::names_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("termino");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("name");

    const QDate march(2024, 3, 1);
    const QDate marchEnd(2024, 3, 31);
    // clang-format off
    QTest::newRow("report, a month")       << "PGMQ"        << "COLOMBO"    << march         << marchEnd          << "pdf" << "PGMQ COLOMBO 2024-03.pdf";
    // An empty area drops out without leaving a double space, giving "Painel PGMQ 2024-03".
    QTest::newRow("panel csv")             << "Painel PGMQ" << ""           << march         << marchEnd          << "csv" << "Painel PGMQ 2024-03.csv";
    QTest::newRow("panel pdf")             << "Painel PGMQ" << ""           << march         << marchEnd          << "pdf" << "Painel PGMQ 2024-03.pdf";
    // February 2024 ends on the 29th, so 1 to 29 February still counts as the whole month.
    QTest::newRow("february, leap year")   << "PGMQ"        << "SERRA"      << QDate(2024, 2, 1) << QDate(2024, 2, 29) << "pdf" << "PGMQ SERRA 2024-02.pdf";
    QTest::newRow("part of a month")       << "PGMQ"        << "SERRA"      << march         << QDate(2024, 3, 15) << "pdf" << "PGMQ SERRA 2024-03-01 a 2024-03-15.pdf";
    QTest::newRow("across two months")     << "PGMQ"        << "SERRA"      << QDate(2024, 3, 16) << QDate(2024, 4, 15) << "pdf" << "PGMQ SERRA 2024-03-16 a 2024-04-15.pdf";
    // 1 March to 1 April runs one day past the month, so both dates are written in full.
    QTest::newRow("a month and a day")     << "PGMQ"        << "SERRA"      << march         << QDate(2024, 4, 1) << "pdf" << "PGMQ SERRA 2024-03-01 a 2024-04-01.pdf";
    QTest::newRow("no dates")              << "PGMQ"        << "SERRA"      << QDate()       << QDate()           << "pdf" << "PGMQ SERRA.pdf";
    // A start with no end gives the start date alone, written in full.
    QTest::newRow("start only")            << "PGMQ"        << "SERRA"      << march         << QDate()           << "pdf" << "PGMQ SERRA 2024-03-01.pdf";
    QTest::newRow("accents kept")          << "PGMQ"        << "SÃO JOSÉ"   << march         << marchEnd          << "pdf" << "PGMQ SÃO JOSÉ 2024-03.pdf";
    QTest::newRow("separators")            << "PGMQ"        << "A/B\\C:D"   << march         << marchEnd          << "pdf" << "PGMQ A-B-C-D 2024-03.pdf";
    // Each of the six reserved characters becomes its own dash, so there are six dashes; they are
    // not merged.
    QTest::newRow("reserved characters")   << "PGMQ"        << "*?\"<>|"    << march         << marchEnd          << "pdf" << "PGMQ ------ 2024-03.pdf";
    // A leading blank, a newline and tab between the letters, and two trailing blanks come out as
    // "A B".
    QTest::newRow("line break and blanks") << "PGMQ"        << " A\n\tB  "  << march         << marchEnd          << "pdf" << "PGMQ A B 2024-03.pdf";
    // The literal is split in two so that the hex escape stops at 01 and does not take in the B.
    // The control character becomes a dash, not a space.
    QTest::newRow("control character")     << "PGMQ"        << "A\x01" "B"  << march         << marchEnd          << "pdf" << "PGMQ A-B 2024-03.pdf";
    // An area of blanks alone counts as empty, so no extra space is left.
    QTest::newRow("only blanks")           << "PGMQ"        << "   "        << march         << marchEnd          << "pdf" << "PGMQ 2024-03.pdf";
    // clang-format on
}

void TestExportFileName::names()
{
    QFETCH(QString, what);
    QFETCH(QString, area);
    QFETCH(QDate, inicio);
    QFETCH(QDate, termino);
    QFETCH(QString, extension);
    QFETCH(QString, name);
    QCOMPARE(exportFileName(what, area, inicio, termino, extension), name);
}

QTEST_MAIN(TestExportFileName)
#include "TestExportFileName.moc"
