/*
 * Drives ReportPreviewDialog on the one-page PGMQ report that initTestCase builds once. Tests
 * click the dialog's buttons by object name and check the files written and the messages sent to
 * ScriptedPrompter. ScriptedPreviewDialog replaces the save and print dialogs with fixed answers,
 * so saving, cancelling and printing to a PDF file run without user input. init clears the
 * prompter's recorded calls before each test, so each test sees only its own messages.
 */
#include "core/Clock.h"
#include "core/Messages.h"
#include "report/PgmqPipeline.h"
#include "report/PgmqReport.h"
#include "report/PgmqSummary.h"
#include "report/ReportPreviewDialog.h"
#include "tests/report/MapFieldSource.h"
#include "tests/support/PdfText.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The preview with the file dialog answered by the test.
class ScriptedPreviewDialog : public ReportPreviewDialog
{
public:
    using ReportPreviewDialog::ReportPreviewDialog;
    // The answer to the save dialog; left empty, it stands for a cancelled save.
    QString savePath;
    // The file the print dialog is answered with ("Print to File"); empty: cancelled.
    QString printPath;

protected:
    QString chooseSavePath() override { return savePath; }
    // Forces PDF output to printPath, so printing writes a file the test can read back; returns
    // false when printPath is empty.
    bool choosePrinter(QPrinter& printer) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printPath);
        return !printPath.isEmpty();
    }
};

} // namespace

class TestReportPreviewDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void opensMaximisedAtPageWidth();
    void savesPdf();
    void unwritablePathKeepsThePreviewOpen();
    void cancelledSaveWritesNothing();
    void printToFileWholeOrNothing_data();
    void printToFileWholeOrNothing();
    void closeEndsExec();

private:
    void click(QDialog& dialog, const char* button);

    QTemporaryDir m_dir;
    // Row, period line, pipeline and report are shared by every test; the pipeline's handler
    // captures this and reads them at render time.
    MapFieldSource m_row = MapFieldSource::pgmqRow();
    QString m_strPeriodo;
    PgmqPipeline m_pipeline;
    PgmqReport m_report;
    ScriptedPrompter m_prompter;
};

void TestReportPreviewDialog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Fixed clock, so every footer reads 13/12/2024 09:05.
    Clock::setSource([] { return QDateTime(QDate(2024, 12, 13), QTime(9, 5)); });
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    m_pipeline.setValueHandler(
        [this](const QString& name) { return pgmqPipelineValue(name, m_strPeriodo, m_row); });
    m_report.setPipeline(&m_pipeline);
    m_report.setLocale(brazil);
    const PgmqSummary summary = composePgmqSummary(m_row, brazil);
    m_strPeriodo = summary.periodo;
    m_report.setText(pgmqSummaryText(summary.lines));
    // Gives the report the period start and end; the proposed file name checked below carries the
    // start's year and month.
    m_report.setPeriod(summary.inicio, summary.termino);
}

void TestReportPreviewDialog::cleanupTestCase()
{
    Clock::setSource({});
}

void TestReportPreviewDialog::init()
{
    m_prompter.clear();
}

// Finds the button by object name and clicks it; a missing button fails with that name.
void TestReportPreviewDialog::click(QDialog& dialog, const char* button)
{
    auto* found = dialog.findChild<QPushButton*>(QLatin1String(button));
    QVERIFY2(found, button);
    QTest::mouseClick(found, Qt::LeftButton);
}

void TestReportPreviewDialog::opensMaximisedAtPageWidth()
{
    ReportPreviewDialog dialog(m_report, m_prompter);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QVERIFY(dialog.isModal());
    QVERIFY(dialog.windowState() & Qt::WindowMaximized);
    QCOMPARE(dialog.previewWidget()->zoomMode(), QPrintPreviewWidget::FitToWidth);
    QTRY_COMPARE(dialog.previewWidget()->pageCount(), 1);
    QCOMPARE(dialog.proposedPdfPath(),
             QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                 .filePath(QStringLiteral("PGMQ Campinas 2024-03.pdf")));
    for (const char* name : {"btnImprimir", "btnSalvarPdf", "btnAmpliar", "btnReduzir", "btnFechar"})
        QVERIFY2(dialog.findChild<QPushButton*>(QLatin1String(name)), name);

    const qreal fitted = dialog.previewWidget()->zoomFactor();
    // One step in and two steps out must end below the fitted zoom, so both buttons change the
    // factor.
    click(dialog, "btnAmpliar");
    QVERIFY(dialog.previewWidget()->zoomFactor() > fitted);
    click(dialog, "btnReduzir");
    click(dialog, "btnReduzir");
    QVERIFY(dialog.previewWidget()->zoomFactor() < fitted);
}

void TestReportPreviewDialog::savesPdf()
{
    ScriptedPreviewDialog dialog(m_report, m_prompter);
    dialog.savePath = m_dir.filePath(QStringLiteral("Report.pdf"));
    dialog.show();
    click(dialog, "btnSalvarPdf");

    // A successful save sends nothing through the prompter and leaves the preview open.
    QCOMPARE(m_prompter.calls(), {});
    const QStringList pages = PdfText::pages(dialog.savePath);
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages[0].contains(QStringLiteral("Relatório PGMQ")));
    QVERIFY(pages[0].contains(QStringLiteral("Campinas")));
    QVERIFY(pages[0].contains(QStringLiteral("13/12/2024 09:05")));
    QVERIFY(pages[0].contains(QStringLiteral("10 - Índice de Solicitações de Reparos Atendidas - ISRA:")));
    QVERIFY(dialog.isVisible());
}

void TestReportPreviewDialog::unwritablePathKeepsThePreviewOpen()
{
    ScriptedPreviewDialog dialog(m_report, m_prompter);
    dialog.savePath = m_dir.filePath(QStringLiteral("nao-existe/Report.pdf"));
    dialog.show();
    click(dialog, "btnSalvarPdf");

    const ScriptedPrompter::Call expected{
        ScriptedPrompter::Kind::ShowError,
        QStringLiteral("Não foi possível gravar o arquivo \"%1\": No such file or directory")
            .arg(dialog.savePath)};
    QCOMPARE(m_prompter.calls(), {expected});
    QVERIFY(dialog.isVisible());
    // The error left the dialog running, with its result still 0.
    QCOMPARE(dialog.result(), 0);
}

void TestReportPreviewDialog::cancelledSaveWritesNothing()
{
    const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    ScriptedPreviewDialog dialog(m_report, m_prompter);
    dialog.show();
    click(dialog, "btnSalvarPdf");
    QCOMPARE(m_prompter.calls(), {});
    // With savePath empty the folder listing is unchanged: not even an empty file was created.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(dialog.isVisible());
}

void TestReportPreviewDialog::printToFileWholeOrNothing_data()
{
    QTest::addColumn<bool>("diskFills");
    QTest::newRow("room enough") << false;
    QTest::newRow("disk fills midway") << true;
}

// "Imprimir..." to a PDF file writes it as "Salvar como PDF..." does: whole, or not at all
// with the earlier file kept and the reason in the error box.
void TestReportPreviewDialog::printToFileWholeOrNothing()
{
    QFETCH(bool, diskFills);
    ScriptedPreviewDialog dialog(m_report, m_prompter);
    dialog.show();
    dialog.printPath = m_dir.filePath(QStringLiteral("impresso.pdf"));
    click(dialog, "btnImprimir");
    QCOMPARE(m_prompter.calls(), {});
    const QStringList pages = PdfText::pages(dialog.printPath);
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages[0].contains(QStringLiteral("Relatório PGMQ")));
    if (!diskFills)
        return;

    // A 1 MiB disk; the case is skipped where mounting one is not permitted.
    SmallDisk disk(qint64{1024} * 1024);
    if (disk.notPermitted())
        QSKIP("Mounting a small tmpfs is not permitted here");
    QVERIFY2(disk.mounted(), qPrintable(disk.error()));
    dialog.printPath = disk.filePath(QStringLiteral("impresso.pdf"));
    const QByteArray before = "impresso antes";
    {
        QFile old(dialog.printPath);
        QVERIFY(old.open(QIODevice::WriteOnly));
        QCOMPARE(old.write(before), before.size());
    }
    // Leaves free half the size of the PDF printed above, so the second print cannot fit.
    QVERIFY(disk.leaveFree(QFileInfo(m_dir.filePath(QStringLiteral("impresso.pdf"))).size() / 2));
    click(dialog, "btnImprimir");
    const ScriptedPrompter::Call expected{
        ScriptedPrompter::Kind::ShowError,
        core::messages::naoGravou(dialog.printPath, core::messages::discoCheio())};
    QCOMPARE(m_prompter.calls(), {expected});
    QFile old(dialog.printPath);
    QVERIFY(old.open(QIODevice::ReadOnly));
    // The earlier file keeps its old bytes after the failed print.
    QCOMPARE(old.readAll(), before);
    // Only the two listed entries remain in the disk's folder, so no temporary file is left
    // behind.
    QCOMPARE(QDir(QFileInfo(dialog.printPath).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("enchimento"), QStringLiteral("impresso.pdf")}));
    QVERIFY(dialog.isVisible());
}

void TestReportPreviewDialog::closeEndsExec()
{
    ReportPreviewDialog dialog(m_report, m_prompter);
    bool clicked = false;
    // Runs once exec's event loop has started, and clicks Fechar only while the dialog is shown.
    QTimer::singleShot(0, &dialog, [&] {
        auto* fechar = dialog.findChild<QPushButton*>(QStringLiteral("btnFechar"));
        if (fechar && dialog.isVisible()) {
            fechar->click();
            clicked = true;
        }
    });
    // Rejects after five seconds, so a Fechar that does nothing ends in a failed comparison
    // instead of a hang.
    QTimer::singleShot(5000, &dialog, &QDialog::reject);
    // Fechar must end exec with Accepted, not with the timer's Rejected.
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(clicked);
}

QTEST_MAIN(TestReportPreviewDialog)
#include "TestReportPreviewDialog.moc"
