/*
 * Builds the report preview. The constructor paginates the report, gives the printer the report's
 * document name and page layout, and puts a button bar over a QPrintPreviewWidget. The preview
 * asks for its pages through paintRequested, which renders the report onto whatever printer it is
 * handed. Printing goes through the print dialog and then the preview. PDF-to-file output and
 * "Salvar como PDF" instead go to the report's own writePdf. AppError from rendering or writing is
 * caught and shown through the prompter rather than passed on.
 */
#include "report/ReportPreviewDialog.h"

#include "core/AppError.h"
#include "core/Prompter.h"
#include "report/PgmqReport.h"
#include "widgets/NamedControls.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

QPushButton* addButton(QHBoxLayout* bar, const QString& objectName, const QString& text)
{
    auto* button = namedButton(objectName, text, bar->parentWidget());
    bar->addWidget(button);
    return button;
}

} // namespace

ReportPreviewDialog::ReportPreviewDialog(PgmqReport& report, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_report(report), m_prompter(prompter)
{
    m_report.paginate();
    // The printer carries the report's page layout, so the preview, the print dialog and the
    // printout all start from the same page size and margins.
    m_printer.setDocName(PgmqReport::documentName());
    m_printer.setPageLayout(PgmqReport::pageLayout());

    setWindowTitle(QStringLiteral("Visualizar impressão - %1").arg(PgmqReport::documentName()));
    setModal(true);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // The whole screen even where no window manager honours the maximised state.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    // The preview draws through m_printer. Whatever the print dialog sets on m_printer therefore
    // carries into the preview and into m_preview->print().
    m_preview = new QPrintPreviewWidget(&m_printer, this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setZoomMode(QPrintPreviewWidget::FitToWidth);
    // Stretch factor 1 gives the preview all the height the button bar does not take.
    layout->addWidget(m_preview, 1);

    connect(addButton(bar, QStringLiteral("btnImprimir"), QStringLiteral("&Imprimir...")),
            &QPushButton::clicked, this, &ReportPreviewDialog::printReport);
    connect(addButton(bar, QStringLiteral("btnSalvarPdf"), QStringLiteral("&Salvar como PDF...")),
            &QPushButton::clicked, this, &ReportPreviewDialog::saveAsPdf);
    // The zoom lambdas use m_preview as their context object, so these connections are dropped if
    // the preview is destroyed first.
    connect(addButton(bar, QStringLiteral("btnAmpliar"), QStringLiteral("&Ampliar")), &QPushButton::clicked,
            m_preview, [this] { m_preview->zoomIn(); });
    connect(addButton(bar, QStringLiteral("btnReduzir"), QStringLiteral("&Reduzir")), &QPushButton::clicked,
            m_preview, [this] { m_preview->zoomOut(); });
    connect(addButton(bar, QStringLiteral("btnLarguraPagina"), QStringLiteral("&Largura da página")),
            &QPushButton::clicked, m_preview, [this] { m_preview->fitToWidth(); });
    // The stretch pushes "Fechar" to the far right, apart from the other buttons.
    bar->addStretch(1);
    connect(addButton(bar, QStringLiteral("btnFechar"), QStringLiteral("&Fechar")), &QPushButton::clicked,
            this, &QDialog::accept);

    // The preview requests its pages through this signal each time it repaints or prints.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &ReportPreviewDialog::paintRequested);
}

// The printer may be the preview's own device and not m_printer. An AppError is shown here rather
// than let out, because an exception must not pass through Qt's signal delivery.
void ReportPreviewDialog::paintRequested(QPrinter* printer)
{
    try {
        m_report.render(*printer);
    } catch (const AppError& e) {
        m_prompter.showError(e.text());
    }
}

void ReportPreviewDialog::printReport()
{
    // A cancelled dialog prints nothing.
    if (!choosePrinter(m_printer))
        return;
    // Printing to a PDF file is saving one, and is written as "Salvar como PDF..." writes
    // it: the printer's own file output would leave a file cut short on a full disk.
    if (m_printer.outputFormat() == QPrinter::PdfFormat && !m_printer.outputFileName().isEmpty()) {
        writePdf(m_printer.outputFileName());
        return;
    }
    // Printing through the preview emits paintRequested again, with m_printer as the print dialog
    // left it.
    m_preview->print();
}

bool ReportPreviewDialog::choosePrinter(QPrinter& printer)
{
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    return dialog.exec() == QDialog::Accepted;
}

void ReportPreviewDialog::saveAsPdf()
{
    const QString path = chooseSavePath();
    if (!path.isEmpty())
        writePdf(path);
}

void ReportPreviewDialog::writePdf(const QString& path)
{
    try {
        m_report.writePdf(path);
    } catch (const AppError& e) {
        m_prompter.showError(e.text());
    }
}

QString ReportPreviewDialog::proposedPdfPath() const
{
    // If QStandardPaths cannot find a documents folder it returns an empty string, and the
    // proposed path becomes just the file name, relative to the working folder.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(m_report.fileName());
}

QString ReportPreviewDialog::chooseSavePath()
{
    // The filter limits the dialog to .pdf files. An empty result means the user cancelled, and
    // saveAsPdf then writes nothing.
    return QFileDialog::getSaveFileName(this, QStringLiteral("Salvar como PDF"), proposedPdfPath(),
                                        QStringLiteral("Arquivos PDF (*.pdf)"));
}
