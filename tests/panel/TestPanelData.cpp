/*
 * Checks the panel against the printed PGMQ summary and the database. initTestCase inserts one
 * March period of areas, plus a few history periods, into a fresh test database. Each slot then
 * reads that data through the period's selection statement and PanelData::readRows, and compares
 * what PanelTableModel, the CSV writer, PanelDocument's PDF and the charts make of it with the
 * summary's text, the stored counts or hand-worked figures. Slots that insert periods of their own
 * delete them right after reading, so the shared fixture stays as initTestCase left it. The
 * failure cases shrink the process's file size limit or a small mounted disk and undo that before
 * checking.
 */
#include "core/AppError.h"
#include "core/Clock.h"
#include "core/Messages.h"
#include "data/Messages.h"
#include "data/PanelData.h"
#include "data/PeriodCommands.h"
#include "db/Query.h"
#include "panel/MinMaxDecimation.h"
#include "panel/PanelCharts.h"
#include "panel/PanelDocument.h"
#include "panel/PanelTableModel.h"
#include "report/PgmqReport.h"
#include "report/PgmqSummary.h"
#include "tests/support/PdfText.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestDb.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <csignal>
#include <sys/resource.h>

namespace {

// Name of the test database; both freshDatabase in initTestCase and applySchema in
// stepsRunAgainOverRows work on it.
const QString database = QStringLiteral("tramelia_painel");
// The panel's own locale: comma decimals and dd/MM/yyyy dates, as every expected text below is
// written.
const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
// Second locale for the data-driven rows, so that figures matched against the summary must follow
// the locale passed in, with a point as the decimal separator.
const QLocale unitedStates(QLocale::English, QLocale::UnitedStates);
const QDate marchStart(2024, 3, 1);
const QDate marchEnd(2024, 3, 31);
// Bounds of the server's signed 32-bit INT columns, stored as qint64 so that sums and products of
// them can be computed without wrapping.
constexpr qint64 intMax = 2147483647;
// Written with the LL suffix as a 64-bit literal.
constexpr qint64 intMin = -2147483648LL;

// March 2024: IRS and IREDC above, at and below their targets, the ends of the INT range,
// and two areas whose summary cannot be made (0 subscribers, none given).
struct FixtureArea
{
    // Area name. The rows come back sorted by it, so the list below is kept in that order and row
    // indexes in the model match list indexes.
    QString aps;
    // Subscriber count as a QVariant, so that an invalid QVariant inserts NULL ("none given")
    // while 0 stays a real zero.
    QVariant assinantes;
    // Value for nr_01, the complaint count that, divided by subscribers, gives IRS.
    qint64 nr01;
    // Value for nr_08_a, the count behind IREDC; EXTREMO stores the INT minimum here.
    qint64 nr08a;
};
// Worked figures: ABAIXO has 1 of 4000, so IRS 0.025 % and IREDC 0.25 per mil, both below. ACIMA
// has 25 and 9 of 1000, so 2.5 % and 9 per mil, both above. IGUAL has 20 and 2 of 1000, exactly 2
// % and 2 per mil. SÃO MATEUS (NULL) and SEM ASSINANTES (0) have no summary.
const QList<FixtureArea> marchAreas = {
    {QStringLiteral("ABAIXO"), 4000, 1, 1},
    {QStringLiteral("ACIMA"), 1000, 25, 9},
    {QStringLiteral("EXTREMO"), intMax, intMax, intMin},
    {QStringLiteral("IGUAL"), 1000, 20, 2},
    {QStringLiteral("SÃO MATEUS"), QVariant(), 0, 0},
    {QStringLiteral("SEM ASSINANTES"), 0, 3, 1},
};

// Opens the March selection statement that the period commands build for this locale and
// connection, so the panel reads the same rows, in the same order, as the summary code.
std::unique_ptr<db::Query> openPeriod(db::Connection& connection, const QLocale& locale)
{
    // Held in a unique_ptr and returned open, so the caller can iterate it or hand it to readRows
    // and own its lifetime.
    auto query = std::make_unique<db::Query>(connection);
    query->setObjectName(QStringLiteral("tblPgmq"));
    query->setSql(PeriodCommands::selectionStatement(marchStart, marchEnd, locale, connection));
    query->open();
    return query;
}

// The line two below the heading of an indicator ("- IIS: "): its first part.
QString firstPartLine(const QStringList& lines, const QString& name)
{
    // The bound i + 2 < size keeps lines[i + 2] in range; a heading within the last two lines is
    // never matched.
    for (qsizetype i = 0; i + 2 < lines.size(); ++i) {
        if (lines[i].endsWith(QStringLiteral(" - %1: ").arg(name)))
            return lines[i + 2];
    }
    // An empty string when no heading matches, so the caller's endsWith check fails with the line
    // shown.
    return {};
}

// The summary of every area of March, by area, made by the report's own code; an area
// whose summary fails holds the error text as its only line.
QHash<QString, QStringList> summaries(db::Connection& connection, const QLocale& locale)
{
    // Keyed by area name, so the callers can look a summary up by the name the model or CSV shows;
    // a name seen twice would keep only the later summary.
    QHash<QString, QStringList> byArea;
    auto query = openPeriod(connection, locale);
    // Walks the whole open result from the first row, one summary per March area.
    for (query->first(); !query->atEnd(); query->next()) {
        const QString aps = query->asText(QStringLiteral("tx_aps"));
        // A summary that throws AppError (an area without subscribers in this fixture) is kept as
        // a one-line list. That is why the callers treat a size of 1 as "no summary".
        try {
            byArea[aps] = composePgmqSummary(*query, locale).lines;
        } catch (const AppError& e) {
            byArea[aps] = QStringList{QStringLiteral("erro: ") + e.text()};
        }
    }
    return byArea;
}

} // namespace

// Each private slot below is run by QTest in declaration order; the `_data` slots feed rows to the
// slot of the same name.
class TestPanelData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void figuresAreTheSummarys_data();
    void figuresAreTheSummarys();
    void csvReadBack_data();
    void csvReadBack();
    void csvTextIsNeverAFormula_data();
    void csvTextIsNeverAFormula();
    void panelPdf();
    void operatorsTotals();
    void valueBesideItsTarget_data();
    void valueBesideItsTarget();
    void barLabelsShortAndApart_data();
    void barLabelsShortAndApart();
    void widestFiguresPrintedWhole_data();
    void widestFiguresPrintedWhole();
    void chartAxesRoundAndInTheLocale_data();
    void chartAxesRoundAndInTheLocale();
    void printedHistoryBounded_data();
    void printedHistoryBounded();
    void notWritable_data();
    void notWritable();
    void diskFillsMidway_data();
    void diskFillsMidway();
    void historyFiguresAreThePeriods();
    void historyInDateOrder_data();
    void historyInDateOrder();
    void decimationKeepsEndsAndExtremes_data();
    void decimationKeepsEndsAndExtremes();
    void stepsRunAgainOverRows();

private:
    // Connection to the fresh test database made in initTestCase and shared by every slot; it
    // stays open for the whole run.
    std::unique_ptr<db::Connection> m_server;
    // Temporary folder for the CSV and PDF files that are written successfully; it is removed when
    // the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestPanelData::initTestCase()
{
    // A temporary folder that could not be made would make every later file path invalid, so the
    // run stops here first.
    QVERIFY(m_dir.isValid());
    DB_TRY(m_server = testdb::freshDatabase(database));
    // Every other count differs per area and column, so that a count read from the wrong
    // column shows.
    const QString insert = QStringLiteral(
        "INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, tp_situacao, nr_assinantes, nr_01, nr_08_a) "
        "VALUES (?, ?, ?, 'C', ?, ?, ?)");
    // Inserts each March area with status 'C' and the one-day-to-month-end March dates that
    // openPeriod selects.
    for (const FixtureArea& a : marchAreas)
        DB_TRY(
            m_server->executePrepared(insert, {a.aps, marchStart, marchEnd, a.assinantes, a.nr01, a.nr08a}));
    // Builds one "column = id * 7 + index" assignment per count column from index 2 on, skipping
    // nr_08_a, which keeps the fixture's own value.
    QStringList sets;
    const QStringList counts = PanelData::countColumns();
    // Index 0 (subscribers) and 1 (complaints) keep the fixture values. For example, an area whose
    // id is 3 gets 23 in the column at index 2 and 24 in the one at index 3.
    for (int i = 2; i < counts.size(); ++i) {
        if (counts[i] != QStringLiteral("nr_08_a"))
            sets << QStringLiteral("%1 = id * 7 + %2").arg(counts[i]).arg(i);
    }
    // One UPDATE over all rows with the assignments joined by commas; the three history inserts
    // below come after it and keep their NULL counts.
    DB_TRY(m_server->execute(QStringLiteral("UPDATE pgmq SET ") + sets.join(QLatin1Char(','))));
    // The ends of the INT range in the parts too: their totals pass the column's range.
    DB_TRY(m_server->execute(QStringLiteral("UPDATE pgmq SET nr_02_a = 2147483647, nr_02_b = 2147483647, "
                                            "nr_03_a = -2147483648, nr_03_b = 1, nr_03_c = 2147483647 "
                                            "WHERE tx_aps = 'EXTREMO'")));
    // History: COLATINA in three periods, stored out of order; SERRA in one.
    DB_TRY(m_server->execute(QStringLiteral(
        "INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, tp_situacao, nr_assinantes, nr_01, nr_08_a) VALUES "
        "('COLATINA','2024-02-01','2024-02-29','E',1000,30,1),('COLATINA','2023-12-01','2023-12-31','E',1000,"
        "10,5),"
        "('COLATINA','2024-01-01','2024-01-31','E',2000,10,2),('SERRA','2024-01-01','2024-01-31','E',500,1,"
        "1)")));
}

void TestPanelData::figuresAreTheSummarys_data()
{
    // Both locales: the summary and the model are made with the same locale, so their numbers must
    // agree in each.
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("pt_BR") << brazil;
    QTest::newRow("en_US") << unitedStates;
}

void TestPanelData::figuresAreTheSummarys()
{
    QFETCH(QLocale, locale);
    // The summaries come first, from their own query, so the model's figures are checked against
    // text made independently of the panel code.
    const QHash<QString, QStringList> summary = summaries(*m_server, locale);
    PanelTableModel model(locale);
    // The tester checks the model's index, row and signal rules while setRows resets it, and
    // reports any breach as a QtTest failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    std::unique_ptr<db::Query> query;
    DB_TRY(query = openPeriod(*m_server, locale));
    DB_TRY(model.setRows(PanelData::readRows(*query)));

    // The areas, then their totals.
    QCOMPARE(model.rowCount(), marchAreas.size() + 1);
    // The row after the six areas must be the totals row.
    QVERIFY(model.isTotal(model.rowCount() - 1));
    // Row 1 is ACIMA (IRS 2.5 %, above) and row 0 is ABAIXO (0.025 %, below); their colours are
    // taken as the red and green every other row must use.
    const auto red = model.data(model.index(1, PanelTableModel::Irs), Qt::ForegroundRole).value<QColor>();
    const auto green = model.data(model.index(0, PanelTableModel::Irs), Qt::ForegroundRole).value<QColor>();
    QVERIFY(red.isValid() && green.isValid() && red != green);
    // Only the area rows are walked; the totals row has no summary to compare with.
    for (int r = 0; r < marchAreas.size(); ++r) {
        const QString aps = model.cellText(r, PanelTableModel::Aps);
        QCOMPARE(aps, marchAreas[r].aps); // name order
        const QStringList lines = summary.value(aps);
        const auto cell = [&](int column) { return model.cellText(r, column); };
        // A one-line summary is the error text from summaries(): SÃO MATEUS and SEM ASSINANTES
        // here.
        if (lines.size() == 1) {
            // No summary: every figure is a dash, and the tooltip says why.
            QVERIFY2(lines[0].startsWith(QStringLiteral("erro: ")), qPrintable(aps));
            // Only the columns from Irs on are checked; the name and subscriber columns still show
            // the area's own data.
            for (int c = PanelTableModel::Irs; c < model.columnCount(); ++c) {
                QCOMPARE(cell(c), QStringLiteral("—"));
                QCOMPARE(model.data(model.index(r, c), Qt::ToolTipRole).toString(),
                         data::messages::semAssinantes());
            }
            continue;
        }
        QCOMPARE(QStringLiteral("  - Número de Assinantes: ") + cell(PanelTableModel::Assinantes), lines[3]);
        QCOMPARE(QStringLiteral("  - Índice: %1% - %2 do esperado (2%)")
                     .arg(cell(PanelTableModel::Irs), cell(PanelTableModel::IrsMeta)),
                 lines[5]);
        QCOMPARE(QStringLiteral("  - Índice: %1/mil - %2 do esperado (2/mil)")
                     .arg(cell(PanelTableModel::Iredc), cell(PanelTableModel::IredcMeta)),
                 lines[42]);
        // Share cells start at FirstShare in the order of PanelData::shares(), and each must equal
        // the percentage printed on its share's first part line.
        for (int s = 0; s < PanelData::shares().size(); ++s) {
            const QString name = PanelData::shareName(PanelData::shares()[s]);
            const QString line = firstPartLine(lines, name);
            QVERIFY2(line.endsWith(QStringLiteral(" (%1%)").arg(cell(PanelTableModel::FirstShare + s))),
                     qPrintable(aps + QStringLiteral(" ") + name + QStringLiteral(": ") + line));
        }
        // The summary's own wording decides whether the value is above the target, so the colour
        // is checked against the summary and not against a recomputation.
        const bool irsAbove = lines[5].contains(QStringLiteral("Acima do esperado"));
        const bool iredcAbove = lines[42].contains(QStringLiteral("Acima do esperado"));
        // IRS colour is read from the Irs value cell but IREDC colour from its IredcMeta place
        // cell.
        QCOMPARE(model.data(model.index(r, PanelTableModel::Irs), Qt::ForegroundRole).value<QColor>(),
                 irsAbove ? red : green);
        QCOMPARE(model.data(model.index(r, PanelTableModel::IredcMeta), Qt::ForegroundRole).value<QColor>(),
                 iredcAbove ? red : green);
    }
    // The fixture has both sides of both targets.
    QCOMPARE(model.cellText(1, PanelTableModel::IrsMeta), QStringLiteral("Acima"));
    // Row 3 is IGUAL, exactly 2 % and 2 per mil: reading "Abaixo" checks that a value equal to the
    // target is not counted as above.
    QCOMPARE(model.cellText(3, PanelTableModel::IrsMeta), QStringLiteral("Abaixo"));
    QCOMPARE(model.cellText(1, PanelTableModel::IredcMeta), QStringLiteral("Acima"));
    QCOMPARE(model.cellText(3, PanelTableModel::IredcMeta), QStringLiteral("Abaixo"));
}

void TestPanelData::csvReadBack_data()
{
    // Same two locales as figuresAreTheSummarys; only the number format varies, while dates and
    // headings are checked as fixed text.
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("pt_BR") << brazil;
    QTest::newRow("en_US") << unitedStates;
}

void TestPanelData::csvReadBack()
{
    QFETCH(QLocale, locale);
    std::unique_ptr<db::Query> query;
    DB_TRY(query = openPeriod(*m_server, locale));
    QVector<PanelRow> rows;
    DB_TRY(rows = PanelData::readRows(*query));
    const QString path = m_dir.filePath(QStringLiteral("painel.csv"));
    // Written to disk, not only built as text, so that the encoding prefix and the line endings
    // are checked as stored.
    DB_TRY(PanelData::writeCsv(rows, locale, path));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file must begin with the three-byte UTF-8 byte order mark; mid(3) drops it before
    // decoding.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    // Lines end with CRLF, the last one too, so splitting leaves one empty piece at the end.
    QCOMPARE(lines.takeLast(), QString());
    const QStringList header = lines.takeFirst().split(QLatin1Char(';'));
    // One line per area plus the totals line.
    QCOMPARE(lines.size(), marchAreas.size() + 1);
    // The last line is the totals: each count the sum of the lines above (none given, none
    // summed), and how many areas are above each target.
    const QStringList total = lines.takeLast().split(QLatin1Char(';'));
    QCOMPARE(total.size(), header.size());
    // The totals line carries "Total" and the period's dates where an area line has its name and
    // dates.
    QCOMPARE(total.mid(0, 3), (QStringList{"Total", "01/03/2024", "31/03/2024"}));
    // Count columns start at field 3. A field left empty (no value given) is skipped, and when
    // every area's field is empty the total must be empty as well, not 0; for example, SÃO
    // MATEUS's empty subscriber field adds nothing.
    for (int c = 3; c < 3 + PanelData::countColumns().size(); ++c) {
        std::optional<qint64> sum;
        for (const QString& line : std::as_const(lines)) {
            const QString field = line.split(QLatin1Char(';'))[c];
            if (!field.isEmpty())
                sum = sum.value_or(0) + field.toLongLong();
        }
        QCOMPARE(total[c], sum ? QString::number(*sum) : QString());
    }
    // For each indicator, an area counts toward "of" only when its place field is filled, and
    // toward "above" when it reads "Acima". The total must read "N de M acima".
    for (const QString& title : {QStringLiteral("IRS"), QStringLiteral("IREDC")}) {
        const qsizetype at = header.indexOf(title + QStringLiteral(" meta"));
        int above = 0;
        int withFigures = 0;
        for (const QString& line : std::as_const(lines)) {
            const QString place = line.split(QLatin1Char(';'))[at];
            above += place == QStringLiteral("Acima") ? 1 : 0;
            withFigures += place.isEmpty() ? 0 : 1;
        }
        QCOMPARE(total[at], QStringLiteral("%1 de %2 acima").arg(above).arg(withFigures));
    }

    const QStringList counts = PanelData::countColumns();
    const QHash<QString, QStringList> summary = summaries(*m_server, locale);
    // The totals line was removed by takeLast above, so each line here is one area.
    for (const QString& line : std::as_const(lines)) {
        const QStringList fields = line.split(QLatin1Char(';'));
        QCOMPARE(fields.size(), header.size());
        const QString aps = fields[0];
        QCOMPARE(fields[1], QStringLiteral("01/03/2024"));
        QCOMPARE(fields[2], QStringLiteral("31/03/2024"));
        // Every count as the server holds it (empty for none).
        for (int c = 0; c < counts.size(); ++c) {
            // Reads each count straight from the server by area and March start date, so the CSV
            // is checked against storage rather than against readRows.
            const QVariant stored = testdb::scalar(
                *m_server,
                QStringLiteral("select %1 from pgmq where tx_aps = '%2' and dt_inicio = '2024-03-01'")
                    .arg(counts[c], aps));
            // A NULL count must be an empty field; any value is written as a plain integer with no
            // thousands separator.
            QCOMPARE(fields[3 + c], stored.isNull() ? QString() : QString::number(stored.toLongLong()));
        }
        // Every indicator value as the summary prints it.
        const QStringList lines56 = summary.value(aps);
        // indexOf gives -1 for an unknown heading, and value(-1) then returns an empty string
        // instead of going out of range.
        const auto at = [&](const QString& title) { return fields.value(header.indexOf(title)); };
        // Areas without a summary leave every indicator field after the counts empty.
        if (lines56.size() == 1) {
            for (qsizetype f = 3 + counts.size(); f < fields.size(); ++f)
                QCOMPARE(fields[f], QString());
            continue;
        }
        QCOMPARE(QStringLiteral("  - Índice: %1% - %2 do esperado (2%)").arg(at("IRS (%)"), at("IRS meta")),
                 lines56[5]);
        QCOMPARE(QStringLiteral("  - Índice: %1/mil - %2 do esperado (2/mil)")
                     .arg(at("IREDC (por mil)"), at("IREDC meta")),
                 lines56[42]);
        for (const PanelData::Share share : PanelData::shares()) {
            const QString name = PanelData::shareName(share);
            // The last line that ends with the share's heading is taken as the heading.
            qsizetype heading = -1;
            for (qsizetype i = 0; i < lines56.size(); ++i) {
                if (lines56[i].endsWith(QStringLiteral(" - %1: ").arg(name)))
                    heading = i;
            }
            QVERIFY(heading >= 0);
            // Walks part 1, 2 and so on while the header still has a column for the part.
            for (int part = 1; !at(QStringLiteral("%1 parte %2 (%)").arg(name).arg(part)).isNull(); ++part) {
                const QString value = at(QStringLiteral("%1 parte %2 (%)").arg(name).arg(part));
                // Part 1's line is two below the heading, the same offset that firstPartLine uses;
                // each part's CSV value must end that part's line in brackets.
                QVERIFY2(lines56[heading + 1 + part].endsWith(QStringLiteral(" (%1%)").arg(value)),
                         qPrintable(aps + QStringLiteral(": ") + lines56[heading + 1 + part]));
            }
        }
    }
}

void TestPanelData::csvTextIsNeverAFormula_data()
{
    // The area name placed in the row.
    QTest::addColumn<QString>("aps");
    // The exact first CSV field expected for it.
    QTest::addColumn<QString>("field");

    // clang-format off
    QTest::newRow("equals")           << "=1+1"          << "\"'=1+1\"";
    QTest::newRow("plus")             << "+55 11"        << "\"'+55 11\"";
    QTest::newRow("minus")            << "-2"            << "\"'-2\"";
    QTest::newRow("at")               << "@SOMA(A1)"     << "\"'@SOMA(A1)\"";
    QTest::newRow("tab")              << "\t=1+1"        << "\"'\t=1+1\"";
    QTest::newRow("carriage return")  << "\r=1+1"        << "\"'\r=1+1\"";
    // Inner quotes are doubled inside the quoted field, as CSV quoting requires.
    QTest::newRow("formula, quotes")  << R"(=A;"B")"       << R"("'=A;""B""")";
    QTest::newRow("plain")            << "COLOMBO"       << "COLOMBO";
    // A sign inside the name, or after a leading blank, leaves the field as it is.
    QTest::newRow("sign inside")      << "SÃO JOSÉ-1=2"  << "SÃO JOSÉ-1=2";
    QTest::newRow("blank first")      << " =1"           << " =1";
    // A separator alone forces quotes but no apostrophe.
    QTest::newRow("separator")        << "A;B"           << "\"A;B\"";
    // clang-format on
}

// The area's text is neutralised, the numbers beside it are not: a negative count and a
// negative indicator keep their minus sign.
void TestPanelData::csvTextIsNeverAFormula()
{
    QFETCH(QString, aps);
    QFETCH(QString, field);
    // Zeroed counts array in the layout pgmqFigures reads: index 0 subscribers, index 1
    // complaints.
    std::array<qint64, pgmqFigureColumnCount> counts{};
    counts[0] = 1000; // subscribers
    // A negative complaint count; -5 of 1000 gives an IRS of -0.50 %, written "-0,50".
    counts[1] = -5;   // complaints
    PanelRow row;
    row.aps = aps;
    row.inicio = marchStart;
    row.termino = marchEnd;
    // The counts set on the row are what the CSV count fields show; the array above only makes the
    // figures.
    row.counts.set(0, counts[0]);
    row.counts.set(1, counts[1]);
    row.figures = pgmqFigures(counts, marchStart, marchEnd);

    const QStringList lines = PanelData::csvText({row}, brazil).split(QStringLiteral("\r\n"));
    // Header, the single area line and the empty piece after the last CRLF; with one row no totals
    // line is written.
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[1].startsWith(field + QLatin1Char(';')), qPrintable(lines[1]));
    const QStringList header = lines[0].split(QLatin1Char(';'));
    // Drops the area field checked above, so every field index below is one less than its header
    // column.
    const QStringList fields = lines[1].mid(field.size() + 1).split(QLatin1Char(';'));
    QCOMPARE(fields.size(), header.size() - 1);
    const auto at = [&](const QString& title) { return fields.value(header.indexOf(title) - 1); };
    QCOMPARE(at(PanelData::countColumns()[1]), QStringLiteral("-5"));
    QCOMPARE(at(QStringLiteral("IRS (%)")), QStringLiteral("-0,50"));
    // No number field may gain the apostrophe or quotes given to the area text, so the signs on -5
    // and -0,50 stay as they are.
    for (const QString& f : fields)
        QVERIFY2(!f.startsWith(QLatin1Char('\'')) && !f.startsWith(QLatin1Char('"')), qPrintable(f));
}

void TestPanelData::notWritable_data()
{
    // Whether the PDF writer or the CSV writer is tried.
    QTest::addColumn<bool>("pdf");
    // Name inside a fresh temporary folder.
    QTest::addColumn<QString>("target");
    // Whether a file with known content is there before the write.
    QTest::addColumn<bool>("existing");
    // The text the error must end with; an empty one matches any ending.
    QTest::addColumn<QString>("reason");

    // clang-format off
    QTest::newRow("csv, missing folder") << false << "nao-existe/painel.csv" << false << "";
    // The path names a folder; the PDF row uses the same ".csv" folder name, as only the path
    // matters.
    QTest::newRow("csv, a folder")       << false << "pasta.csv"             << false << "não é um arquivo comum";
    // Writes under a 64-byte file size limit set below.
    QTest::newRow("csv, disk fills")     << false << "cheio.csv"             << true  << "";
    QTest::newRow("pdf, missing folder") << true  << "nao-existe/painel.pdf" << false << "";
    QTest::newRow("pdf, a folder")       << true  << "pasta.csv"             << false << "não é um arquivo comum";
    QTest::newRow("pdf, disk fills")     << true  << "cheio.csv"             << true  << "";
    // clang-format on
}

void TestPanelData::notWritable()
{
    QFETCH(bool, pdf);
    QFETCH(QString, target);
    QFETCH(bool, existing);
    QFETCH(QString, reason);
    // Each row gets its own folder, so the leftover check sees only this row's files.
    QTemporaryDir dir;
    const QString path = dir.filePath(target);
    // Makes the target itself a folder, so the write has to refuse it as not a regular file.
    if (target == QStringLiteral("pasta.csv"))
        QVERIFY(QDir(dir.path()).mkdir(target));
    const QByteArray before = "conteúdo anterior\n";
    if (existing) {
        // The earlier file is written here and closed when `old` leaves scope, before the write
        // under test.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(before);
    }
    std::unique_ptr<db::Query> query;
    DB_TRY(query = openPeriod(*m_server, brazil));
    QVector<PanelRow> rows;
    DB_TRY(rows = PanelData::readRows(*query));

    // A full disk: no file of this process may grow past a few bytes (root ignores
    // permissions, not this limit).
    rlimit saved{};
    // The current limit is saved first so it can be put back exactly, whichever row runs.
    getrlimit(RLIMIT_FSIZE, &saved);
    // Past RLIMIT_FSIZE the system sends SIGXFSZ, which by default ends the process; ignoring it
    // turns the overflow into a failed write the writers can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (target == QStringLiteral("cheio.csv")) {
        rlimit small = saved;
        // Any file this process writes stops growing at 64 bytes, too small for either document.
        small.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    QString error;
    // AppError is caught so the limit and signal handler are restored below even when the write
    // fails; a write that succeeds leaves the error empty and fails the check after.
    try {
        if (pdf)
            PanelDocument(rows, QStringLiteral("COLATINA"), {}, brazil).writePdf(path);
        else
            PanelData::writeCsv(rows, brazil, path);
    } catch (const AppError& e) {
        error = e.text();
    }
    // Restored before the checks, since a failed QVERIFY returns from the slot and would otherwise
    // leave the limit in place.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    // The message names the target path in native separators, then a reason.
    QVERIFY2(
        error.startsWith(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": ").arg(QDir::toNativeSeparators(path))),
        qPrintable(error));
    QVERIFY(error.endsWith(reason));
    // Nothing partial beside it; an existing file as it was.
    const QStringList left =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Only the target (the old file or the folder) may remain; no temporary or partial file may be
    // left beside it.
    QCOMPARE(left, existing || target == QStringLiteral("pasta.csv") ? QStringList{target} : QStringList{});
    // A failed write must leave the earlier file byte for byte as it was.
    if (existing) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), before);
    }
}

void TestPanelData::diskFillsMidway_data()
{
    // Selects which writer the slot runs: the CSV, the panel's PDF or the report's PDF.
    QTest::addColumn<QString>("kind");
    // The CSV goes to the file in one write larger than the file's own buffer; the PDFs in
    // many small ones.
    QTest::newRow("csv") << "csv";
    QTest::newRow("panel pdf") << "painel";
    QTest::newRow("report pdf") << "relatorio";
}

// A disk with room for half the file: the write fails with the reason, the file that was
// there stays as it was, and nothing is left beside it.
void TestPanelData::diskFillsMidway()
{
    QFETCH(QString, kind);
    // A disk of 1 MiB of its own, so the write runs out of room partway instead of at the first
    // byte as with the size limit.
    SmallDisk disk(qint64{1024} * 1024);
    // Mounting needs permissions a test machine may lack, so the row is skipped rather than
    // failed.
    if (disk.notPermitted())
        QSKIP("Mounting a small tmpfs is not permitted here");
    QVERIFY2(disk.mounted(), qPrintable(disk.error()));

    // March's rows again and again: 300 areas.
    std::unique_ptr<db::Query> query;
    DB_TRY(query = openPeriod(*m_server, brazil));
    QVector<PanelRow> march;
    DB_TRY(march = PanelData::readRows(*query));
    QVector<PanelRow> rows;
    // Cycles the six March rows under new names "ÁREA 000" to "ÁREA 299", zero-padded to three
    // digits, to make files big enough to fill half the disk.
    for (int i = 0; rows.size() < 300; ++i) {
        PanelRow row = march[i % march.size()];
        row.aps = QStringLiteral("ÁREA %1").arg(i, 3, 10, QLatin1Char('0'));
        rows << row;
    }
    PgmqReport report;
    // Two hundred summary-like lines give the report PDF enough pages to be cut off partway.
    report.setText(
        QStringList(200, QStringLiteral("  - Índice: 12,34% - Acima do esperado (2%)")).join("\n"));
    // The same writer is called for the full-size run and the constrained run, so `whole` measures
    // the exact file that must fail.
    const auto write = [&](const QString& path) {
        if (kind == QStringLiteral("csv"))
            PanelData::writeCsv(rows, brazil, path);
        else if (kind == QStringLiteral("painel"))
            PanelDocument(rows, {}, {}, brazil).writePdf(path);
        else
            report.writePdf(path);
    };
    QTemporaryDir roomy;
    // Written first in a roomy folder to learn the full size of this output.
    DB_TRY(write(roomy.filePath(QStringLiteral("inteiro"))));
    const qint64 whole = QFileInfo(roomy.filePath(QStringLiteral("inteiro"))).size();

    const QString path = disk.filePath(QStringLiteral("anterior.") + (kind == "csv" ? "csv" : "pdf"));
    const QByteArray before = "conteúdo anterior\n";
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The earlier file must be written in full before space is taken away.
        QCOMPARE(old.write(before), before.size());
    }
    // Leaves free only half the file's size; the next check makes sure the free space is positive
    // yet smaller than the whole file.
    QVERIFY(disk.leaveFree(whole / 2));
    QVERIFY(disk.freeBytes() > 0 && disk.freeBytes() < whole);
    QString error;
    try {
        write(path);
    } catch (const AppError& e) {
        error = e.text();
    }
    // The error must be exactly the "not written" message for this path with the disk-full reason,
    // so a short write must not be reported in another way.
    QCOMPARE(error, core::messages::naoGravou(path, core::messages::discoCheio()));
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), before);
    // The disk must hold only the earlier file and "enchimento", which the disk support creates to
    // take up the space; any partial output left beside them fails this.
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QFileInfo(path).fileName(), QStringLiteral("enchimento")}));
}

void TestPanelData::panelPdf()
{
    // A fixed clock so every page's footer shows 02/04/2024 09:30; it is cleared after writing so
    // later slots use the real time.
    Clock::setSource([] { return QDateTime(QDate(2024, 4, 2), QTime(9, 30)); });
    std::unique_ptr<db::Query> query;
    DB_TRY(query = openPeriod(*m_server, brazil));
    QVector<PanelRow> rows;
    DB_TRY(rows = PanelData::readRows(*query));
    QVector<PanelRow> historyRows;
    DB_TRY(historyRows = PanelData::readHistory(*m_server, QStringLiteral("COLATINA")));
    const QString path = m_dir.filePath(QStringLiteral("painel.pdf"));
    DB_TRY(PanelDocument(rows, QStringLiteral("COLATINA"), historyRows, brazil).writePdf(path));
    Clock::setSource({});

    const QStringList pages = PdfText::pages(path);
    // The grid, the charts per area, the history's charts and its table.
    QCOMPARE(pages.size(), 4);
    PanelTableModel model(brazil);
    model.setRows(rows);
    // Rebuilds each row of the grid from the model, totals included, and expects it as one
    // simplified line of the first page.
    for (int r = 0; r < model.rowCount(); ++r) {
        // The area's line holds its figures in the grid's order.
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.cellText(r, c);
        // SÃO MATEUS's blank subscriber cell prints nothing, so it is dropped from the expected
        // words.
        cells.removeAll(QString()); // no subscriber count given
        const QStringList lines = PdfText::simplifiedLines(pages[0]);
        QVERIFY2(lines.contains(cells.join(QLatin1Char(' '))), qPrintable(cells.join(QLatin1Char(' '))));
    }
    QVERIFY(pages[0].contains(QStringLiteral("Período: 01/03/2024 a 31/03/2024")));
    // Only the message's first 40 characters are sought on the page.
    QVERIFY(pages[0].contains(data::messages::semAssinantes().left(40)));
    // Both targets appear as chart legends on the per-area page and the history page.
    for (const QString& target : {QStringLiteral("Meta 2%"), QStringLiteral("Meta 2‰")}) {
        QVERIFY2(pages[1].contains(target), qPrintable(pages[1]));
        QVERIFY2(pages[2].contains(target), qPrintable(pages[2]));
    }
    QVERIFY(pages[1].contains(QStringLiteral("IRS por área (%)")));
    // The areas the charts leave out are named under them.
    QVERIFY2(PdfText::simplifiedLines(pages[1]).contains(
                 QStringLiteral("Sem assinantes: SÃO MATEUS, SEM ASSINANTES")),
             qPrintable(pages[1]));
    QVERIFY(pages[2].contains(QStringLiteral("Histórico: COLATINA")));
    // COLATINA's oldest history period must reach the history table on the last page.
    QVERIFY(pages[3].contains(QStringLiteral("01/12/2023 a 31/12/2023")));
    for (int p = 0; p < pages.size(); ++p) {
        QVERIFY(pages[p].contains(QStringLiteral("02/04/2024 09:30")));
        // Each page numbers itself out of the four pages.
        QVERIFY(pages[p].contains(QStringLiteral("Página %1 de 4").arg(p + 1)));
    }
}

namespace {

// A row whose every count is `count`, its figures made as the panel makes them.
PanelRow rowOf(const QString& aps, const QDate& inicio, qint64 assinantes, qint64 count)
{
    // Used for hand-made rows that need no database: row data and figures come from the same
    // counts.
    PanelRow row;
    row.aps = aps;
    row.inicio = inicio;
    // The last day of the start's month: 2024-01-01 plus one month is 2024-02-01, minus one day is
    // 2024-01-31.
    row.termino = inicio.addMonths(1).addDays(-1);
    std::array<qint64, pgmqFigureColumnCount> counts{};
    // Every count, parts included, is `count`; the subscriber slot is overwritten after.
    counts.fill(count);
    counts[0] = assinantes;
    // The row's own counts get the same values for the first PanelCounts::size columns.
    for (int i = 0; i < PanelCounts::size; ++i)
        row.counts.set(i, i == 0 ? assinantes : count);
    row.figures = pgmqFigures(counts, row.inicio, row.termino);
    return row;
}

} // namespace

void TestPanelData::widestFiguresPrintedWhole_data()
{
    QTest::addColumn<QVector<PanelRow>>("rows");
    const QDate jan(2024, 1, 1);
    // An ordinary area: 7 of 1000, IRS 0.70 %.
    const PanelRow ordinary = rowOf(QStringLiteral("COMUM"), jan, 1000, 7);
    // One subscriber and INT maximum counts: the largest indicators.
    const PanelRow top = rowOf(QStringLiteral("TOPO"), jan.addMonths(1), 1, intMax);
    // INT minimum counts over one subscriber: the most negative indicators.
    const PanelRow bottom = rowOf(QStringLiteral("FUNDO"), jan.addMonths(2), 1, intMin);
    // A negative subscriber count, shown as it is.
    const PanelRow negativeSubscribers = rowOf(QStringLiteral("NEGATIVO"), jan.addMonths(3), intMin, 3);
    PanelRow issue = rowOf(QStringLiteral("EXEMPLO"), jan.addMonths(4), 100, 5);
    // A large negative IRS is set by hand, a value the row's counts do not give.
    issue.figures->irs = -536870912.0;
    // A 40-character name ("W" and 39 more) with INT minimum for subscribers and every count, so
    // the name and the numbers are wide together.
    const PanelRow longName =
        rowOf(QStringLiteral("W%1").arg(QString(39, QLatin1Char('W'))), jan.addMonths(5), intMin, intMin);

    // clang-format off
    QTest::newRow("one wide row among ordinary ones") << QVector<PanelRow>{ordinary, issue, ordinary};
    QTest::newRow("every extreme at once")
        << QVector<PanelRow>{ordinary, top, bottom, negativeSubscribers, issue, longName};
    // clang-format on
}

// However wide a figure, the printed page shows it whole: each cell's words in their own
// place, none running into its neighbour or off the page, in the period's table and in
// the history's.
void TestPanelData::widestFiguresPrintedWhole()
{
    QFETCH(QVector<PanelRow>, rows);
    // The same rows moved into March for the period's grid, while `rows` keeps a month each for
    // the history table.
    QVector<PanelRow> periodRows = rows;
    for (PanelRow& row : periodRows) {
        row.inicio = marchStart;
        row.termino = marchEnd;
    }
    const QString path = m_dir.filePath(QStringLiteral("largos.pdf"));
    // The history is printed under the name TOPO, and the history rows passed are `rows`, so page
    // 3 holds all of them.
    DB_TRY(PanelDocument(periodRows, QStringLiteral("TOPO"), rows, brazil).writePdf(path));
    const QList<PdfText::Word> words = PdfText::words(path);

    // For each row of a table, finds the row's first word on the page, gathers the words whose
    // centres lie within 1 mm of it vertically, orders them from left to right, and compares them
    // with the model's cells.
    const auto checkTable = [&](const QVector<PanelRow>& printed, PanelTableModel::Label label, int page) {
        PanelTableModel model(brazil, label);
        model.setRows(printed);
        for (int r = 0; r < model.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model.columnCount(); ++c)
                cells << model.cellText(r, c);
            // Only the first word of the first cell is sought, since a long cell may be split into
            // several words.
            const QString firstWord = cells[0].section(QLatin1Char(' '), 0, 0);
            const PdfText::Word first = PdfText::findWord(words, firstWord, page);
            QVERIFY2(first.page == page, qPrintable(firstWord));
            QList<PdfText::Word> line;
            for (const PdfText::Word& w : words) {
                if (w.page == page && std::abs(w.mm.center().y() - first.mm.center().y()) < 1.0)
                    line << w;
            }
            std::sort(line.begin(), line.end(), [](const PdfText::Word& a, const PdfText::Word& b) {
                return a.mm.left() < b.mm.left();
            });
            QStringList texts;
            for (const PdfText::Word& w : std::as_const(line))
                texts << w.text;
            // The words, joined, must give the cells in column order; a figure run into its
            // neighbour would merge or reorder words.
            QCOMPARE(texts.join(QLatin1Char(' ')), cells.join(QLatin1Char(' ')));
            // Inside the margins of 10 mm, each word clear of the next.
            QVERIFY2(line.first().mm.left() >= 10 - 0.1 && line.last().mm.right() <= 287 + 0.1,
                     qPrintable(texts.join(QLatin1Char(' '))));
            // Consecutive words may overlap by at most 0.05 mm.
            for (qsizetype i = 1; i < line.size(); ++i)
                QVERIFY2(line[i - 1].mm.right() <= line[i].mm.left() + 0.05,
                         qPrintable(line[i - 1].text + QStringLiteral(" | ") + line[i].text));
        }
    };
    // Page 0 is the period's grid labelled by area; page 3 is the history table labelled by
    // period.
    checkTable(periodRows, PanelTableModel::Label::Area, 0);
    checkTable(rows, PanelTableModel::Label::Period, 3);
}

void TestPanelData::chartAxesRoundAndInTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QVector<PanelRow>>("rows");
    QTest::addColumn<bool>("fractions");
    // Ordinary worked IRS: 7, 15 and 12 of 1000 give 0.70, 1.50 and 1.20 %.
    const QDate jan(2024, 1, 1);
    // IRS from 0,70 to 1,50 against a target of 2: ticks a half apart, where Qt Charts' own
    // cut the range at 0,48 and 0,97.
    const QVector<PanelRow> ordinary = {rowOf(QStringLiteral("A"), jan, 1000, 7),
                                        rowOf(QStringLiteral("B"), jan.addMonths(1), 1000, 15),
                                        rowOf(QStringLiteral("C"), jan.addMonths(2), 1000, 12)};
    // Counts at the INT ends over one subscriber put the axis in the billions, where round steps
    // are whole numbers.
    const QVector<PanelRow> wide = {rowOf(QStringLiteral("A"), jan, 1, intMax),
                                    rowOf(QStringLiteral("B"), jan.addMonths(1), 1, intMin)};

    // clang-format off
    QTest::newRow("pt_BR, ordinary") << brazil       << ordinary << true;
    QTest::newRow("en_US, ordinary") << unitedStates << ordinary << true;
    QTest::newRow("pt_BR, extremes") << brazil       << wide     << false;
    QTest::newRow("en_US, extremes") << unitedStates << wide     << false;
    // clang-format on
}

// The value axes of the printed charts, read back from the PDF: the locale's decimal
// separator, no thousands separator, and evenly spaced round values (1, 2 or 5 times a
// power of ten apart) that take in 0 and the target.
void TestPanelData::chartAxesRoundAndInTheLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QVector<PanelRow>, rows);
    QFETCH(bool, fractions);
    const QString path = m_dir.filePath(QStringLiteral("eixos.pdf"));
    // Both the period and the history use the same rows, so both chart pages get axes for these
    // values.
    DB_TRY(PanelDocument(rows, QStringLiteral("A"), rows, locale).writePdf(path));
    const QList<PdfText::Word> words = PdfText::words(path);
    // The locale's other separator must appear on no axis label: neither a wrong decimal mark nor
    // a thousands separator.
    const QChar other = locale.decimalPoint() == QStringLiteral(",") ? QLatin1Char('.') : QLatin1Char(',');
    const QRegularExpression number(QStringLiteral("^-?[0-9.,]+$"));
    bool decimalsSeen = false;

    // Pages 2 and 3: the charts per area and the history's, two side by side on each; a
    // chart's labels stand one above the other at the left of its plot.
    for (int page : {1, 2}) {
        // Keyed by whether the word lies in the right half of the page, so each key collects the
        // axis labels of one of the two charts.
        QMap<bool, QList<PdfText::Word>> columns; // by the half of the page
        for (const PdfText::Word& w : words) {
            // Between the heading and the footer (the page count is a number too).
            const bool body = w.mm.top() > 26 && w.mm.bottom() < 194;
            if (w.page == page && body && number.match(w.text).hasMatch())
                columns[w.mm.left() > 297.0 / 2] << w;
        }
        // Each page must have numeric labels in both halves, one chart each.
        QCOMPARE(columns.size(), 2);
        for (QList<PdfText::Word> labels : std::as_const(columns)) {
            QVERIFY2(labels.size() >= 3, qPrintable(labels.first().text));
            // Sorted with the largest top first, so the lowest label on the page, the smallest
            // value, comes first.
            std::sort(labels.begin(), labels.end(),
                      [](const PdfText::Word& a, const PdfText::Word& b) { return a.mm.top() > b.mm.top(); });
            QStringList texts;
            for (const PdfText::Word& w : std::as_const(labels))
                texts << w.text;
            const QByteArray shown = texts.join(QStringLiteral(" ")).toUtf8();
            QList<double> values;
            for (const PdfText::Word& w : std::as_const(labels)) {
                QVERIFY2(!w.text.contains(other), shown.constData());
                decimalsSeen = decimalsSeen || w.text.contains(locale.decimalPoint());
                bool ok = false;
                values << locale.toDouble(w.text, &ok);
                QVERIFY2(ok, shown.constData());
            }
            // The step is taken from the first two labels; the rest must keep it.
            const double step = values[1] - values[0];
            // Scales the step to its leading digit: 0.5 gives floor(log10 0.5) = -1 and 0.5 / 0.1
            // = 5.
            const double leading = step / std::pow(10.0, std::floor(std::log10(step)));
            QVERIFY2(qFuzzyCompare(leading, 1.0) || qFuzzyCompare(leading, 2.0) ||
                         qFuzzyCompare(leading, 5.0),
                     shown.constData());
            for (qsizetype i = 1; i < values.size(); ++i) {
                QVERIFY2(qFuzzyCompare(values[i] - values[i - 1], step), shown.constData());
                // Each label is a whole number of steps, so 0 falls on a tick.
                QVERIFY2(qFuzzyIsNull(std::remainder(values[i], step) / step), shown.constData());
            }
            // The axis must reach down to 0 and up to the 2 target.
            QVERIFY2(values.first() <= 0 && values.last() >= 2, shown.constData());
        }
    }
    // Decimals must appear only when the data calls for fractional steps (the ordinary rows) and
    // never on the extremes' axes.
    QCOMPARE(decimalsSeen, fractions);
}

void TestPanelData::printedHistoryBounded_data()
{
    // How many history periods to insert.
    QTest::addColumn<int>("periods");
    // How many the printed table may show.
    QTest::addColumn<int>("printed");
    // The note expected on each table page, or empty when none may appear.
    QTest::addColumn<QString>("line");

    // clang-format off
    QTest::newRow("shorter than the bound") << 3    << 3   << "";
    QTest::newRow("exactly the bound")      << 200  << 200 << "";
    QTest::newRow("one more")               << 201  << 200 << "Mostrando os 200 períodos mais recentes de 201.";
    // The total is written with the locale's thousands separator.
    QTest::newRow("thousands")              << 1001 << 200 << "Mostrando os 200 períodos mais recentes de 1.001.";
    // clang-format on
}

void TestPanelData::printedHistoryBounded()
{
    QFETCH(int, periods);
    QFETCH(int, printed);
    QFETCH(QString, line);
    // One period a day from 2000-01-01, a week long each, far from the March fixture.
    const QString area = QStringLiteral("LONGA %1").arg(periods);
    // Inserts `periods` one-week periods starting a day apart from 2000-01-01 through the server's
    // seq_0_to_N sequence table, so N is periods - 1.
    DB_TRY(m_server->execute(
        QStringLiteral("INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, tp_situacao, nr_assinantes, nr_01, "
                       "nr_08_a) SELECT '%1', '2000-01-01' + INTERVAL seq DAY, '2000-01-07' + INTERVAL seq "
                       "DAY, 'E', 1000, MOD(seq, 40), MOD(seq, 7) FROM seq_0_to_%2")
            .arg(area)
            .arg(periods - 1)));
    std::unique_ptr<db::Query> query;
    DB_TRY(query = openPeriod(*m_server, brazil));
    QVector<PanelRow> rows;
    DB_TRY(rows = PanelData::readRows(*query));
    QVector<PanelRow> historyRows;
    DB_TRY(historyRows = PanelData::readHistory(*m_server, area));
    // Deleted right after reading, so other slots see only the fixture.
    DB_TRY(m_server->execute(QStringLiteral("DELETE FROM pgmq WHERE tx_aps = '%1'").arg(area)));
    // The reader returns every period; only printing is bounded.
    QCOMPARE(historyRows.size(), periods);
    const QString path = m_dir.filePath(QStringLiteral("historico.pdf"));
    DB_TRY(PanelDocument(rows, area, historyRows, brazil).writePdf(path));

    // The grid, the charts per area and the history's charts come first; the history's
    // table pages follow.
    const QStringList pages = PdfText::pages(path);
    QVERIFY(pages.size() > 3);
    // The tables start after the first three pages.
    const QStringList tablePages = pages.mid(3);
    // Captures each printed period's start date from its "start a end" text.
    const QRegularExpression period(QStringLiteral("(\\d\\d/\\d\\d/\\d{4}) a \\d\\d/\\d\\d/\\d{4}"));
    QStringList starts;
    for (const QString& page : tablePages) {
        QVERIFY2(page.contains(QStringLiteral("Histórico: ") + area), qPrintable(page));
        // An empty `line` means no page may say "Mostrando"; otherwise every table page carries
        // the note.
        if (line.isEmpty())
            QVERIFY2(!page.contains(QStringLiteral("Mostrando")), qPrintable(page));
        else
            QVERIFY2(page.contains(line), qPrintable(page));
        for (const QRegularExpressionMatch& m : period.globalMatch(page))
            starts << m.captured(1);
    }
    // The most recent periods, oldest first, each once.
    QCOMPARE(starts.size(), printed);
    // The oldest printed start: for 201 periods and 200 printed, 2000-01-02.
    const QDate first = QDate(2000, 1, 1).addDays(periods - printed);
    for (int i = 0; i < printed; ++i)
        QCOMPARE(starts[i], first.addDays(i).toString(QStringLiteral("dd/MM/yyyy")));
    // The period just before the printed ones, the first left out, must appear nowhere in the
    // document.
    QVERIFY(!pages.join(QString()).contains(first.addDays(-1).toString(QStringLiteral("dd/MM/yyyy")) +
                                            QStringLiteral(" a ")));
}

void TestPanelData::historyFiguresAreThePeriods()
{
    // Each March area's history holds March; read through the typed statement, its counts
    // and figures are those the period's data set gives, the ends of INT and the areas
    // without subscribers included.
    std::unique_ptr<db::Query> query;
    // The period rows are the reference; each area's history row for March must match them field
    // by field.
    DB_TRY(query = openPeriod(*m_server, brazil));
    QVector<PanelRow> period;
    DB_TRY(period = PanelData::readRows(*query));
    QCOMPARE(period.size(), marchAreas.size());
    for (const PanelRow& expected : std::as_const(period)) {
        QVector<PanelRow> history;
        DB_TRY(history = PanelData::readHistory(*m_server, expected.aps));
        // Looks up March by its start date, since a history may also hold other periods.
        const auto march = std::find_if(history.cbegin(), history.cend(),
                                        [](const PanelRow& r) { return r.inicio == marchStart; });
        QVERIFY2(march != history.cend(), qPrintable(expected.aps));
        QCOMPARE(march->aps, expected.aps);
        QCOMPARE(march->termino, expected.termino);
        // Every figure count, including the INT ends and the NULLs of SÃO MATEUS, must come back
        // the same through the history's statement.
        for (int i = 0; i < pgmqFigureColumnCount; ++i)
            QVERIFY2(march->counts[i] == expected.counts[i],
                     qPrintable(expected.aps + QLatin1Char(' ') + QLatin1String(pgmqFigureColumns()[i])));
        QCOMPARE(march->figures.has_value(), expected.figures.has_value());
        // Compares the formatted cells of one-row models, from the name through the last share
        // column, so a difference in typing or rounding shows as text.
        for (int c = 0; c < PanelTableModel::FirstShare + PanelData::shares().size(); ++c) {
            PanelTableModel fromHistory(brazil, PanelTableModel::Label::Area);
            fromHistory.setRows({*march});
            PanelTableModel fromPeriod(brazil, PanelTableModel::Label::Area);
            fromPeriod.setRows({expected});
            QCOMPARE(fromHistory.cellText(0, c), fromPeriod.cellText(0, c));
        }
        // Figures exist only for areas with subscribers; without them only their absence was
        // compared above.
        if (expected.figures) {
            QCOMPARE(march->figures->irs, expected.figures->irs);
            QCOMPARE(march->figures->iredc, expected.figures->iredc);
            for (const PanelData::Share share : PanelData::shares())
                QCOMPARE(PanelData::parts(*march->figures, share).shares,
                         PanelData::parts(*expected.figures, share).shares);
        }
    }
}

void TestPanelData::historyInDateOrder_data()
{
    QTest::addColumn<QString>("aps");
    QTest::addColumn<QList<QDate>>("starts");
    QTest::addColumn<QStringList>("irs");

    // clang-format off
    QTest::newRow("three periods") << "COLATINA"
        << QList<QDate>{{2023, 12, 1}, {2024, 1, 1}, {2024, 2, 1}} << QStringList{"1,00", "0,50", "3,00"};
    QTest::newRow("one period")    << "SERRA"
        << QList<QDate>{{2024, 1, 1}}                              << QStringList{"0,20"};
    // clang-format on
}

void TestPanelData::historyInDateOrder()
{
    QFETCH(QString, aps);
    QFETCH(QList<QDate>, starts);
    QFETCH(QStringList, irs);
    QVector<PanelRow> rows;
    // History rows come back ordered by start date, not by storage order.
    DB_TRY(rows = PanelData::readHistory(*m_server, aps));
    // One point per period, in the rows' order.
    const QVector<QPointF> points = PanelData::irsPoints(rows);
    QCOMPARE(points.size(), starts.size());
    for (int i = 0; i < starts.size(); ++i) {
        QCOMPARE(rows[i].inicio, starts[i]);
        QCOMPARE(PanelData::irsText(rows[i], brazil), irs[i]);
        // X is the start date's local midnight in milliseconds since the epoch; Y is the unrounded
        // IRS.
        QCOMPARE(points[i].x(), static_cast<qreal>(starts[i].startOfDay().toMSecsSinceEpoch()));
        QCOMPARE(points[i].y(), rows[i].figures->irs);
    }
}

void TestPanelData::decimationKeepsEndsAndExtremes_data()
{
    // How many points to generate.
    QTest::addColumn<int>("count");
    // The number of columns passed to decimateMinMax.
    QTest::addColumn<int>("columns");
    // Index of the point given the lowest value.
    QTest::addColumn<int>("minAt");
    // Index of the point given the highest value.
    QTest::addColumn<int>("maxAt");

    // clang-format off
    QTest::newRow("extremes inside")         << 100000 << 300 << 41234 << 77777;
    QTest::newRow("extremes next to ends")   << 100000 << 300 << 1     << 99998;
    QTest::newRow("extremes at the ends")    << 5000   << 10  << 0     << 4999;
    // One column whose minimum comes after its maximum in x.
    QTest::newRow("one column")              << 1000   << 1   << 500   << 10;
    // Seven points fit within 2 × 300, so they must come back unchanged.
    QTest::newRow("few points, unchanged")   << 7      << 300 << 3     << 5;
    // clang-format on
}

void TestPanelData::decimationKeepsEndsAndExtremes()
{
    QFETCH(int, count);
    QFETCH(int, columns);
    QFETCH(int, minAt);
    QFETCH(int, maxAt);
    // A fixed seed so every run generates the same points.
    QRandomGenerator random(42);
    QVector<QPointF> points;
    for (int i = 0; i < count; ++i)
        points << QPointF(1000.0 * i, random.bounded(10.0) - 5.0);
    // The planted extremes lie outside the random range, so they are the only points at -100 and
    // 100.
    points[minAt].setY(-100);
    points[maxAt].setY(100);

    const QVector<QPointF> kept = decimateMinMax(points, columns);
    // At most two points per column plus the two ends: 602 for 300 columns. A series already small
    // enough may stay at `count`.
    QVERIFY(kept.size() <= std::max<qsizetype>(2 * columns + 2, count));
    QCOMPARE(kept.first(), points.first());
    QCOMPARE(kept.last(), points.last());
    QVERIFY(kept.contains(points[minAt]));
    QVERIFY(kept.contains(points[maxAt]));
    // X must stay strictly increasing after decimation.
    for (qsizetype i = 1; i < kept.size(); ++i)
        QVERIFY(kept[i - 1].x() < kept[i].x());
    // 2 × columns or fewer points come back exactly as given.
    if (count <= 2 * columns)
        QCOMPARE(kept, points);
    // Each column keeps its own lowest and highest point.
    const qreal width = points.last().x() - points.first().x();
    const auto columnOf = [&](const QPointF& p) {
        // The last point's x equals the width and would give `columns`, so it is clamped into the
        // last column.
        return std::min(columns - 1, static_cast<int>(p.x() / width * columns));
    };
    QVector<qreal> low(columns, 1e9);
    QVector<qreal> high(columns, -1e9);
    for (const QPointF& k : kept) {
        low[columnOf(k)] = std::min(low[columnOf(k)], k.y());
        high[columnOf(k)] = std::max(high[columnOf(k)], k.y());
    }
    // Every original point must lie within the lowest and highest kept points of its column.
    for (const QPointF& p : points)
        QVERIFY(p.y() >= low[columnOf(p)] && p.y() <= high[columnOf(p)]);
}

void TestPanelData::stepsRunAgainOverRows()
{
    // A table that holds rows, made by an earlier build's single file with the history's
    // first index and no record of steps: every step runs again over it.
    DB_TRY(m_server->execute(QStringLiteral("CREATE INDEX ix_pgmq_aps_inicio ON pgmq (tx_aps, dt_inicio)")));
    // Dropping the record of applied steps makes applySchema treat the database as new while pgmq
    // still holds rows.
    DB_TRY(m_server->execute(QStringLiteral("DROP TABLE tramelia_esquema")));
    // The row count before the steps; they must keep every row.
    const QVariant before = testdb::scalar(*m_server, QStringLiteral("select count(*) from pgmq"));
    DB_TRY(testdb::applySchema(database));
    QCOMPARE(testdb::scalar(*m_server, QStringLiteral("select count(*) from pgmq")), before);
    // Lists an index's columns in index order, or an empty string when no such index exists.
    const auto indexColumns = [&](const QString& index) {
        return testdb::scalar(*m_server,
                              QStringLiteral("select group_concat(column_name order by seq_in_index) "
                                             "from information_schema.statistics where table_schema = "
                                             "database() and index_name = '%1'")
                                  .arg(index))
            .toString();
    };
    // The history's index holds every column its statement reads, the area and dates first.
    QStringList history = {QStringLiteral("tx_aps"), QStringLiteral("dt_inicio"),
                           QStringLiteral("dt_termino")};
    // After the area and dates come the figure columns in pgmqFigureColumns order.
    for (const QLatin1StringView column : pgmqFigureColumns())
        history << column;
    QCOMPARE(indexColumns(QStringLiteral("ix_pgmq_aps_historico")), history.join(QLatin1Char(',')));
    // The earlier index must be removed, not kept beside the new one.
    QCOMPARE(indexColumns(QStringLiteral("ix_pgmq_aps_inicio")), QString());
    // The server reads the history from that index alone, in its order.
    db::Query plan(*m_server);
    // Explains the exact statement readHistory runs, so the plan checked is the one used.
    plan.setSql(QStringLiteral("explain ") +
                PanelData::historyStatement(QStringLiteral("COLATINA"), *m_server));
    DB_TRY(plan.open());
    QCOMPARE(plan.asText(QStringLiteral("key")), QStringLiteral("ix_pgmq_aps_historico"));
    const QString extra = plan.asText(QStringLiteral("Extra"));
    // "Using index" means the rows are read from the index alone; no "filesort" means the index
    // order already gives the date order.
    QVERIFY2(extra.contains(QStringLiteral("Using index")) && !extra.contains(QStringLiteral("filesort")),
             qPrintable(extra));
}

// The operator's totals over a hand-worked period: the sums, the indicators of the sums (IRS
// 50 of 4000 is 1,25%, where the areas' mean would be 1,75%), an area without subscribers
// counted in the sums, and how many areas are above each target; in the grid (last in
// either order), the CSV and the printed table.
void TestPanelData::operatorsTotals()
{
    // NORTE 30 of 1000 = 3 %, SUL 15 of 3000 = 0.5 %, LESTE with 0 subscribers; nr_08_a sums to 12
    // and the IIS parts to 10 and 2.
    DB_TRY(m_server->execute(QStringLiteral(
        "INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, nr_assinantes, nr_01, nr_08_a, nr_02_a, nr_02_b) "
        "VALUES "
        "('NORTE','2025-06-01','2025-06-30',1000,30,1,9,1),('SUL','2025-06-01','2025-06-30',3000,15,9,1,1),"
        "('LESTE','2025-06-01','2025-06-30',0,5,2,0,0)")));
    db::Query query(*m_server);
    query.setSql(PeriodCommands::selectionStatement({2025, 6, 1}, {2025, 6, 30}, brazil, *m_server));
    DB_TRY(query.open());
    QVector<PanelRow> rows;
    DB_TRY(rows = PanelData::readRows(query));
    // Deleted once read, so the March fixture stays as it was for the other slots.
    DB_TRY(m_server->execute(QStringLiteral("DELETE FROM pgmq WHERE dt_inicio = '2025-06-01'")));
    QCOMPARE(rows.size(), 3);

    PanelTableModel model(brazil);
    model.setRows(rows);
    QCOMPARE(model.rowCount(), 4);
    // Rows by name: LESTE 0, NORTE 1, SUL 2, then the totals at 3.
    const int total = 3;
    QStringList cells;
    for (int c = 0; c < model.columnCount(); ++c)
        cells << model.cellText(total, c);
    // 1,25 = 50 / 4000 × 100. IRS above is NORTE only, and LESTE has no figures, so "1 de 2". 3,00
    // = 12 / 4000 × 1000. IREDC above is SUL only, 9 of 3000 = 3 per mil. 83,33 = 10 of 12 for IIS
    // part 1.
    const QStringList expected = {"Total", "4000", "1,25", "1 de 2 acima", "3,00", "1 de 2 acima",
                                  "83,33", "0,00", "0,00", "0,00",         "0,00", "0,00"};
    QCOMPARE(cells, expected);
    // The totals' own values against their targets; the counts of areas above are not colored.
    const int sul = 2; // below the IRS target, above the IREDC one, as the totals are
    QCOMPARE(model.cellText(sul, PanelTableModel::Aps), QStringLiteral("SUL"));
    // The totals' IRS (1.25 %) is below and IREDC (3 per mil) above, as SUL's are, so they must
    // share SUL's colours.
    QCOMPARE(model.cellColor(total, PanelTableModel::Irs), model.cellColor(sul, PanelTableModel::Irs));
    QCOMPARE(model.cellColor(total, PanelTableModel::Iredc), model.cellColor(sul, PanelTableModel::Iredc));
    QVERIFY(model.cellColor(sul, PanelTableModel::Irs) != model.cellColor(sul, PanelTableModel::Iredc));
    // The place cell of the totals holds a count of areas, so it gets no colour.
    QVERIFY(!model.cellColor(total, PanelTableModel::IrsMeta).isValid());
    QCOMPARE(
        model.data(model.index(total, PanelTableModel::Irs), Qt::ToolTipRole).toString(),
        QStringLiteral("Somas das 3 áreas; os índices são os das somas, não a média dos índices das áreas.\n"
                       "Sem assinantes, sem índices: LESTE. Suas contagens entram nas somas."));

    // PanelSortModel sorts on SortRole, and the totals must stay last in every order.
    PanelSortModel sorted;
    sorted.setSourceModel(&model);
    sorted.setSortRole(PanelTableModel::SortRole);
    // LESTE has no IRS and comes first ascending; NORTE has the highest IRS; SUL is last by name;
    // SUL has the most subscribers.
    for (const auto& [column, order, first] :
         {std::tuple{int(PanelTableModel::Irs), Qt::AscendingOrder, "LESTE"},
          std::tuple{int(PanelTableModel::Irs), Qt::DescendingOrder, "NORTE"},
          std::tuple{int(PanelTableModel::Aps), Qt::DescendingOrder, "SUL"},
          std::tuple{int(PanelTableModel::Assinantes), Qt::DescendingOrder, "SUL"}}) {
        sorted.sort(column, order);
        QCOMPARE(sorted.index(0, PanelTableModel::Aps).data().toString(), QLatin1String(first));
        QCOMPARE(sorted.index(3, PanelTableModel::Aps).data().toString(), QStringLiteral("Total"));
    }

    const QStringList csv = PanelData::csvText(rows, brazil).split(QStringLiteral("\r\n"));
    // Six pieces: the header, three areas, the totals and the empty piece after the last CRLF.
    QCOMPARE(csv.size(), 6); // header, three areas, totals, the empty end
    const QStringList header = csv[0].split(QLatin1Char(';'));
    const QStringList line = csv[4].split(QLatin1Char(';'));
    const auto at = [&](const QString& title) {
        // A missing heading yields "?" instead of an empty string, so a missing column fails the
        // comparison and cannot pass as an empty field.
        return line.value(header.indexOf(title), QStringLiteral("?"));
    };
    QCOMPARE(line.mid(0, 3), (QStringList{"Total", "01/06/2025", "30/06/2025"}));
    QCOMPARE(at("nr_assinantes"), QStringLiteral("4000"));
    QCOMPARE(at("nr_01"), QStringLiteral("50"));
    QCOMPARE(at("nr_08_a"), QStringLiteral("12"));
    QCOMPARE(at("nr_02_a"), QStringLiteral("10"));
    // No area gave this count, so its total is empty, not 0.
    QCOMPARE(at("nr_prazo"), QString()); // no area gave it
    QCOMPARE(at("IRS (%)"), QStringLiteral("1,25"));
    QCOMPARE(at("IRS meta"), QStringLiteral("1 de 2 acima"));
    QCOMPARE(at("IREDC (por mil)"), QStringLiteral("3,00"));
    QCOMPARE(at("IREDC meta"), QStringLiteral("1 de 2 acima"));
    QCOMPARE(at("IIS parte 1 (%)"), QStringLiteral("83,33"));
    // 2 of 12 is 16.67 %, the second IIS part.
    QCOMPARE(at("IIS parte 2 (%)"), QStringLiteral("16,67"));

    const QString path = m_dir.filePath(QStringLiteral("totais.pdf"));
    DB_TRY(PanelDocument(rows, {}, {}, brazil).writePdf(path));
    const QStringList lines = PdfText::simplifiedLines(PdfText::pages(path).value(0));
    // The printed totals line must equal the grid's cells joined by spaces.
    QVERIFY2(lines.contains(expected.join(QLatin1Char(' '))), qPrintable(lines.join(QLatin1Char('\n'))));
    // Last in the table, under NORTE and SUL.
    QVERIFY(lines.indexOf(expected.join(QLatin1Char(' '))) > lines.indexOf(QRegularExpression("^SUL ")));
}

void TestPanelData::valueBesideItsTarget_data()
{
    // Subscriber count of the one row.
    QTest::addColumn<qint64>("assinantes");
    // Its complaint count.
    QTest::addColumn<qint64>("reclamacoes");
    // The IRS text expected in the grid and in the CSV.
    QTest::addColumn<QString>("value");
    // The place expected beside it.
    QTest::addColumn<QString>("place");

    // clang-format off
    QTest::newRow("exactly the target")          << qint64(1000)    << qint64(20)    << "2,00"   << "Abaixo";
    // 2001 of 100000 is 2.001 %, which two decimals would write as "2,00"; the third decimal tells
    // it apart.
    QTest::newRow("a thousandth above")          << qint64(100000)  << qint64(2001)  << "2,001"  << "Acima";
    QTest::newRow("four thousandths above")      << qint64(100000)  << qint64(2004)  << "2,004"  << "Acima";
    // 2.006 % rounds to "2,01", already different from "2,00", so two decimals are enough.
    QTest::newRow("rounds away from the target") << qint64(100000)  << qint64(2006)  << "2,01"   << "Acima";
    // 1.9996 % reads "2,00" with two decimals and "2,000" with three, so four are needed.
    QTest::newRow("a hair below, four decimals") << qint64(1000000) << qint64(19996) << "1,9996" << "Abaixo";
    QTest::newRow("far below")                   << qint64(1000)    << qint64(15)    << "1,50"   << "Abaixo";
    // clang-format on
}

// Where two decimals would write a value as its target, the panel writes as many more as tell
// them apart, so that "2,00 Acima" never stands beside "2,00 Abaixo"; the CSV the same.
void TestPanelData::valueBesideItsTarget()
{
    QFETCH(qint64, assinantes);
    QFETCH(qint64, reclamacoes);
    QFETCH(QString, value);
    QFETCH(QString, place);
    std::array<qint64, pgmqFigureColumnCount> counts{};
    counts[0] = assinantes;
    counts[1] = reclamacoes;
    PanelRow row;
    row.aps = QStringLiteral("LIMITE");
    row.inicio = marchStart;
    row.termino = marchEnd;
    row.counts.set(0, assinantes);
    row.counts.set(1, reclamacoes);
    // The figures come from pgmqFigures with only subscribers and complaints set.
    row.figures = pgmqFigures(counts, marchStart, marchEnd);
    PanelTableModel model(brazil);
    model.setRows({row});
    QCOMPARE(model.cellText(0, PanelTableModel::Irs), value);
    QCOMPARE(model.cellText(0, PanelTableModel::IrsMeta), place);
    const QStringList csv = PanelData::csvText({row}, brazil).split(QStringLiteral("\r\n"));
    const QStringList header = csv[0].split(QLatin1Char(';'));
    // The CSV must write the IRS with the same number of decimals as the grid.
    QCOMPARE(csv[1].split(QLatin1Char(';')).value(header.indexOf(QStringLiteral("IRS (%)"))), value);
}

void TestPanelData::barLabelsShortAndApart_data()
{
    // Area names as given.
    QTest::addColumn<QStringList>("names");
    // The labels expected under the bars, in the same order.
    QTest::addColumn<QStringList>("labels");

    // clang-format off
    QTest::newRow("short names kept, long ones cut")
        << QStringList{"COLOMBO", "TERESOPOLIS", "FRANCISCO BELTRAO", "PARAIBA DO SUL", "LAURO DE FREITAS", "SAO JOSE DOS PINHAIS"}
        << QStringList{"COLOMBO", "TERESOPOLIS", "F. BELTRAO",        "P. SUL",         "L. FREITAS",       "S. J. PINHAIS"};
    // Cut to first letters, the first two would read alike, so more letters are kept until they
    // differ.
    QTest::newRow("alike when cut: more letters until they differ")
        << QStringList{"PORTO ALEGRE DO NORTE", "PONTA ALEGRE DO NORTE", "PEDRA DO NORTE"}
        << QStringList{"POR. ALE. NORTE",       "PON. ALE. NORTE",       "P. NORTE"};
    // A cut label may not equal another area's own name.
    QTest::newRow("a cut name like another's own")
        << QStringList{"S. MATEUS", "SANTA DE MATEUS"}
        << QStringList{"S. MATEUS", "SA. MATEUS"};
    // When only the full names differ, both are kept whole.
    QTest::newRow("nothing tells them apart but the whole name")
        << QStringList{"SAO JOAO DA BARRA", "SAO JOAO DE BARRA"}
        << QStringList{"SAO JOAO DA BARRA", "SAO JOAO DE BARRA"};
    // clang-format on
}

// The labels under the bars stay short and never alike: the axis keeps one bar per label.
void TestPanelData::barLabelsShortAndApart()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, labels);
    // areaLabels maps each name to its label in the same order.
    QCOMPARE(panelCharts::areaLabels(names), labels);
}

QTEST_MAIN(TestPanelData)
#include "TestPanelData.moc"
