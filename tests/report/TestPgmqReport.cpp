/*
 * Renders the PGMQ report to PDF and reads the file back to check its text, positions, fonts,
 * paging and failure handling. Each test builds a ReportRun and fills its MapFieldSource row. It
 * then calls compose so the summary text and period line are set, and calls writePdf; PdfText
 * turns the file into pages, lines or positioned words for the checks. initTestCase fixes the
 * clock so the footer date is known and creates a FIFO for the path tests; cleanupTestCase clears
 * the clock source.
 */
#include "core/AppError.h"
#include "core/Clock.h"
#include "report/PgmqPipeline.h"
#include "report/PgmqReport.h"
#include "report/PgmqSummary.h"
#include "tests/report/MapFieldSource.h"
#include "tests/support/PdfText.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Passed both to the summary and to the report, so every expected number in these tests uses its
// comma as the decimal separator.
const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
// Page margin in millimetres; every paper coordinate checked below is this margin plus a band
// offset plus an object offset.
constexpr double margin = 6.35;

// What the main window holds for a run: the current row, the period line of the last
// summary, and the report whose pipeline asks for them.
struct ReportRun
{
    // Starts from pgmqRow's defaults; each test overrides single fields with set before calling
    // compose.
    MapFieldSource row = MapFieldSource::pgmqRow();
    QString strPeriodo;
    PgmqPipeline pipeline;
    PgmqReport report;

    // The value handler captures this, so a ReportRun must stay where it was built; a copy or move
    // would leave the handler reading the old object.
    ReportRun()
    {
        // The pipeline asks for header values by name while writing, so the handler reads
        // strPeriodo and row as they are at writePdf time, not as they were at compose;
        // headerValueErrorWritesNothing depends on this.
        pipeline.setValueHandler(
            [this](const QString& name) { return pgmqPipelineValue(name, strPeriodo, row); });
        report.setPipeline(&pipeline);
        report.setLocale(brazil);
    }
    // Composes the summary of the current row and hands it to the report.
    void compose()
    {
        // Reads the fields the summary needs from row; if composePgmqSummary throws AppError,
        // strPeriodo and the report text keep their earlier values.
        const PgmqSummary summary = composePgmqSummary(row, brazil);
        // Must be set before writePdf so the header's period object prints this run's dates.
        strPeriodo = summary.periodo;
        report.setText(pgmqSummaryText(summary.lines));
    }
};

} // namespace

class TestPgmqReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void summaryOnOnePage();
    void emptyLinesKeepTheirPlace();
    void objectsAtTheirPlaces_data();
    void objectsAtTheirPlaces();
    void pages_data();
    void pages();
    void longLineBreaksAtAnyCharacter();
    void longHeaderValuesAreNotCut();
    void secondRunShowsOnlyTheCurrentRow();
    void unwritablePath_data();
    void unwritablePath();
    void headerValueErrorWritesNothing();

private:
    [[nodiscard]] QString pdfPath(const QString& name) const { return m_dir.filePath(name + QStringLiteral(".pdf")); }
    QTemporaryDir m_dir;
};

void TestPgmqReport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Creates the FIFO named fila, which unwritablePath_data offers as a path that exists but is
    // not a regular file.
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("fila"))).constData(), 0600), 0);
    // Fixed clock: every footer must read 13/12/2024 14:35, with the 20 seconds not shown.
    Clock::setSource([] { return QDateTime(QDate(2024, 12, 13), QTime(14, 35, 20)); });
}

void TestPgmqReport::cleanupTestCase()
{
    Clock::setSource({});
}

void TestPgmqReport::summaryOnOnePage()
{
    ReportRun run;
    run.row.set(QStringLiteral("nr_assinantes"), 1000);
    run.row.set(QStringLiteral("nr_01"), 25);
    run.row.set(QStringLiteral("nr_02_a"), 3);
    run.row.set(QStringLiteral("nr_02_b"), 1);
    run.compose();
    const QString path = pdfPath(QStringLiteral("summary"));
    run.report.writePdf(path);

    const QStringList pages = PdfText::pages(path);
    QCOMPARE(pages.size(), 1);
    const QStringList printed = PdfText::simplifiedLines(pages[0]);
    // Printed order is area, title, period line, then the body lines, with the footer (date, time
    // and page count) as the last line.
    QCOMPARE(printed.value(0), QStringLiteral("Campinas"));
    QCOMPARE(printed.value(1), QStringLiteral("Relatório PGMQ"));
    QCOMPARE(printed.value(2), QStringLiteral("Período: 01/03/2024 a 31/03/2024"));
    QCOMPARE(printed.last(), QStringLiteral("13/12/2024 14:35 Página 1 de 1"));

    // Every line of the summary, in order, between the header and the footer.
    const QStringList body = printed.mid(3, printed.size() - 4);
    QCOMPARE(body, PdfText::simplifiedLines(run.report.text()));
    // 25 complaints over 1000 subscribers is 2,50%, above the 2% target; 3 on time out of 3+1
    // installations is 75,00%.
    QVERIFY(body.contains(QStringLiteral("- Índice: 2,50% - Acima do esperado (2%)")));
    QVERIFY(body.contains(QStringLiteral("- Instalações Realizadas no Prazo: 3 (75,00%)")));

    const QString fonts = PdfText::fonts(path);
    QVERIFY2(fonts.contains(QStringLiteral("LiberationSans-Bold")), qPrintable(fonts));
    QVERIFY2(fonts.contains(QStringLiteral("LiberationSans ")), qPrintable(fonts));
    QVERIFY2(fonts.contains(QStringLiteral("LiberationMono")), qPrintable(fonts));
    // The "emb" column of every font reads yes.
    static const QRegularExpression embedded(
        QStringLiteral("\\syes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"));
    // The first two lines of the font listing are headings and empty lines are skipped; the
    // pattern requires yes, then two yes/no columns and two numbers at the end of each line.
    for (const QString& line : fonts.split(QLatin1Char('\n')).mid(2)) {
        if (!line.isEmpty())
            QVERIFY2(embedded.match(line).hasMatch(), qPrintable(line));
    }
    // Subsets: the three whole fonts alone would take over a megabyte.
    QVERIFY2(QFileInfo(path).size() < 200LL * 1024, qPrintable(QString::number(QFileInfo(path).size())));
}

void TestPgmqReport::emptyLinesKeepTheirPlace()
{
    ReportRun run;
    run.compose();
    const QString path = pdfPath(QStringLiteral("lines"));
    run.report.writePdf(path);

    // Line 1 "… IRS:", line 3 "Reclamações …", line 8 "… IIS:": the empty lines 2, 5 and
    // 7 each take a line's height.
    const QList<PdfText::Word> words = PdfText::words(path);
    const double line1 = PdfText::findWord(words, QStringLiteral("IRS:")).mm.top();
    const double line3 = PdfText::findWord(words, QStringLiteral("Reclamações")).mm.top();
    const double line8 = PdfText::findWord(words, QStringLiteral("IIS:")).mm.top();
    const double lineHeight = (line3 - line1) / 2;
    QVERIFY2(lineHeight > 3.0 && lineHeight < 4.5, qPrintable(QString::number(lineHeight)));
    QVERIFY(qAbs(line8 - line1 - 7 * lineHeight) < 0.05);
}

void TestPgmqReport::objectsAtTheirPlaces_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");

    // Paper coordinates: the margin plus the band's place plus the object's place.
    // clang-format off
    QTest::newRow("area")        << "Campinas"   << margin           << margin;
    // Header objects stack downward: title at 6.615 and period at 13.758 below the area, the same
    // offsets headerLayout is checked against.
    QTest::newRow("title")       << "Relatório"  << margin           << margin + 6.615;
    QTest::newRow("period")      << "Período:"   << margin           << margin + 13.758;
    // The first body line starts with the number 1 at 21.431, below the rule at 19.844.
    QTest::newRow("body")        << "1"          << margin           << margin + 21.431;
    // Footer: page height 297, less the bottom margin and the band height 6.879, plus the object's
    // 1.323 offset within the band, gives 285.094.
    QTest::newRow("date")        << "13/12/2024" << margin           << 297.0 - margin - 6.879 + 1.323;
    // The page number starts 177.8 to the right of the margin, on the same line as the date.
    QTest::newRow("page number") << "Página"     << margin + 177.8   << 297.0 - margin - 6.879 + 1.323;
    // clang-format on
}

void TestPgmqReport::objectsAtTheirPlaces()
{
    QFETCH(QString, word);
    QFETCH(double, left);
    QFETCH(double, top);

    ReportRun run;
    run.compose();
    const QString path = pdfPath(QStringLiteral("places"));
    run.report.writePdf(path);

    const PdfText::Word found = PdfText::findWord(PdfText::words(path), word);
    QCOMPARE(found.page, 0);
    QVERIFY2(qAbs(found.mm.left() - left) < 0.5, qPrintable(QString::number(found.mm.left())));
    QVERIFY2(qAbs(found.mm.top() - top) < 0.5, qPrintable(QString::number(found.mm.top())));

    // headerLayout is in band coordinates, without the margin. Title and rule have fixed
    // rectangles, while the area and period widths are only lower bounds because they grow with
    // their text.
    const PgmqReport::HeaderLayout& header = run.report.headerLayout();
    QCOMPARE(header.titulo, QRectF(0, 6.615, 27.051, 4.191));
    QCOMPARE(header.aps.topLeft(), QPointF(0, 0));
    QCOMPARE(header.aps.height(), 4.191);
    QVERIFY(header.aps.width() >= 13.547);
    QCOMPARE(header.periodo.topLeft(), QPointF(0, 13.758));
    QVERIFY(header.periodo.width() >= 22.691);
    // The rule's 197.3 width equals 210 less both 6.35 margins.
    QCOMPARE(header.linha, QRectF(0, 19.844, 197.3, 0.265));
}

void TestPgmqReport::pages_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("pageCount");

    // clang-format off
    QTest::newRow("no text")   << 0   << 1;
    // 56 lines, the full summary's length, still fit on one page, and 100 lines must spill onto a
    // second; zero lines still print one page with header and footer.
    QTest::newRow("one page")  << 56  << 1;
    QTest::newRow("two pages") << 100 << 2;
    // clang-format on
}

void TestPgmqReport::pages()
{
    QFETCH(int, lineCount);
    QFETCH(int, pageCount);

    ReportRun run;
    run.compose();
    QStringList lines;
    // Zero-padded numbers give each line distinct text, so a lost, repeated or reordered line
    // fails the final comparison.
    for (int i = 1; i <= lineCount; ++i)
        lines << QStringLiteral("Linha %1").arg(i, 3, 10, QLatin1Char('0'));
    run.report.setText(pgmqSummaryText(lines));
    const QString path = pdfPath(QStringLiteral("pages"));
    run.report.writePdf(path);

    QCOMPARE(run.report.pageCount(), pageCount);
    const QStringList pages = PdfText::pages(path);
    QCOMPARE(pages.size(), pageCount);
    QStringList body;
    // Each page repeats the three header lines and has a footer with its own page number and the
    // total.
    for (int page = 0; page < pageCount; ++page) {
        const QStringList printed = PdfText::simplifiedLines(pages[page]);
        QCOMPARE(printed.mid(0, 3),
                 (QStringList{"Campinas", "Relatório PGMQ", "Período: 01/03/2024 a 31/03/2024"}));
        QCOMPARE(printed.last(),
                 QStringLiteral("13/12/2024 14:35 Página %1 de %2").arg(page + 1).arg(pageCount));
        body << printed.mid(3, printed.size() - 4);
    }
    QCOMPARE(body, lines);
}

void TestPgmqReport::longLineBreaksAtAnyCharacter()
{
    // 250 digits with no space, wider than the text box, so wrapping has to cut inside the word.
    const QString longLine = QStringLiteral("0123456789").repeated(25);
    ReportRun run;
    run.compose();
    run.report.setText(pgmqSummaryText({longLine, QStringLiteral("fim")}));
    const QString path = pdfPath(QStringLiteral("long-line"));
    run.report.writePdf(path);

    const QStringList printed = PdfText::simplifiedLines(PdfText::layoutText(path));
    const int end = static_cast<int>(printed.indexOf(QStringLiteral("fim")));
    // Index 3 is the first body line, so a position past 4 means the digits took at least two
    // lines.
    QVERIFY(end > 4);
    // Joining the pieces gives back the whole line, so no character was dropped, repeated or
    // hyphenated by the wrap.
    QCOMPARE(printed.mid(3, end - 3).join(QString()), longLine);

    // No piece reaches past the text box.
    const double right = margin + 191.03;
    for (const PdfText::Word& word : PdfText::words(path)) {
        if (word.text.startsWith(QStringLiteral("0123")))
            QVERIFY2(word.mm.right() <= right, qPrintable(QString::number(word.mm.right())));
    }
}

void TestPgmqReport::longHeaderValuesAreNotCut()
{
    const QString area = QStringLiteral("Área Metropolitana de São José dos Campos, Jacareí e Caçapava");
    ReportRun run;
    run.row.set(QStringLiteral("tx_aps"), area);
    run.compose();
    const QString path = pdfPath(QStringLiteral("long-area"));
    run.report.writePdf(path);

    const QStringList printed = PdfText::simplifiedLines(PdfText::layoutText(path));
    QCOMPARE(printed.value(0), area);
    const QRectF aps = run.report.headerLayout().aps;
    // The area's rectangle widens to fit the long value instead of clipping it at a default width.
    QVERIFY(aps.width() > 100);
    const PdfText::Word last = PdfText::findWord(PdfText::words(path), QStringLiteral("Caçapava"));
    QVERIFY(last.page == 0);
    // The last word ends no more than 0.2 mm past, and less than 2 mm short of, the rectangle's
    // right edge, so the rectangle is sized to the text.
    QVERIFY2(last.mm.right() <= margin + aps.right() + 0.2, qPrintable(QString::number(last.mm.right())));
    QVERIFY(last.mm.right() > margin + aps.right() - 2);
}

void TestPgmqReport::secondRunShowsOnlyTheCurrentRow()
{
    ReportRun run;
    run.row.set(QStringLiteral("nr_01"), 77);
    run.compose();
    run.report.writePdf(pdfPath(QStringLiteral("first")));

    // Replaces the row while the report and pipeline are reused, as happens when a second run
    // follows the first.
    run.row = MapFieldSource::pgmqRow();
    run.row.set(QStringLiteral("tx_aps"), QStringLiteral("Sorocaba"));
    run.row.set(QStringLiteral("dt_inicio"), QDate(2024, 4, 1));
    run.row.set(QStringLiteral("dt_termino"), QDate(2024, 4, 30));
    run.row.set(QStringLiteral("nr_01"), 5);
    run.row.set(QStringLiteral("nr_assinantes"), 500);
    run.compose();
    const QString path = pdfPath(QStringLiteral("second"));
    run.report.writePdf(path);

    const QString text = PdfText::layoutText(path);
    QVERIFY(text.contains(QStringLiteral("Sorocaba")));
    QVERIFY(text.contains(QStringLiteral("Período: 01/04/2024 a 30/04/2024")));
    // The trailing newline keeps a count such as 50 or 500 from matching the expected 5.
    QVERIFY(text.contains(QStringLiteral("Reclamações Recebidas: 5\n")));
    QVERIFY(text.contains(QStringLiteral("Número de Assinantes: 500")));
    QVERIFY(!text.contains(QStringLiteral("Campinas")));
    QVERIFY(!text.contains(QStringLiteral("/03/2024")));
    // Nothing from the first run remains: not its area, not its March dates, not its 77
    // complaints.
    QVERIFY(!text.contains(QStringLiteral("77")));
    // Same line count as the first PDF: the second run replaced the text instead of appending to
    // it.
    QCOMPARE(PdfText::simplifiedLines(text).size(),
             PdfText::simplifiedLines(PdfText::layoutText(pdfPath("first"))).size());
}

void TestPgmqReport::unwritablePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");

    // Folders and FIFOs exist but are refused with the report's own reason rather than a system
    // one.
    const QString notRegular = QStringLiteral("não é um arquivo comum");
    // The system's reason comes through Qt, untranslated in this test.
    // clang-format off
    QTest::newRow("missing folder") << m_dir.filePath(QStringLiteral("nao-existe/Report.pdf")) << "No such file or directory";
    QTest::newRow("a folder")       << m_dir.path()                                           << notRegular;
    QTest::newRow("a FIFO")         << m_dir.filePath(QStringLiteral("fila"))                 << notRegular;
    // clang-format on
}

// Nothing is written, and whatever was at the path is still there, of the same kind: a
// FIFO is not replaced by a plain file.
void TestPgmqReport::unwritablePath()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    const QByteArray name = QFile::encodeName(path);
    struct stat before = {};
    // Records whether the path existed and its file type, for comparison after the failed write.
    const bool existed = ::stat(name.constData(), &before) == 0;

    ReportRun run;
    run.compose();
    // The expected message names the path and the reason from the data row.
    DB_EXPECT_ERROR(run.report.writePdf(path),
                    QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, reason));
    struct stat after = {};
    QCOMPARE(::stat(name.constData(), &after) == 0, existed);
    if (existed)
        QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
}

void TestPgmqReport::headerValueErrorWritesNothing()
{
    ReportRun run;
    run.compose();
    run.row = MapFieldSource(); // the query was closed after the summary
    const QString path = pdfPath(QStringLiteral("closed"));
    // With the empty row, the header lookup fails during writePdf, so the AppError comes from the
    // pipeline in the middle of writing.
    QVERIFY_THROWS_EXCEPTION(AppError, run.report.writePdf(path));
    // A failure while writing leaves no file at the path, not even a partial one.
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(TestPgmqReport)
#include "TestPgmqReport.moc"
