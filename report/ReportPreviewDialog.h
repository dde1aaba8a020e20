#pragma once

#include <QDialog>
#include <QPrinter>

class PgmqReport;
class Prompter;
class QPrintPreviewWidget;
class QPushButton;

// The report's preview: a modal window, maximised and fitted to the page width, from
// which the user prints the report or saves it as PDF.
class ReportPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    // Lays the report out at once, so that a failing header value ends the command
    // before any window opens. Errors of printing and saving go to the prompter.
    ReportPreviewDialog(PgmqReport& report, Prompter& prompter, QWidget* parent = nullptr);

    [[nodiscard]] QPrintPreviewWidget* previewWidget() const { return m_preview; }
    // Where the file dialog proposes to save the PDF: the user's documents folder and a
    // name with the area and the period.
    [[nodiscard]] QString proposedPdfPath() const;

public slots:
    void printReport();
    void saveAsPdf();

protected:
    // The file the user picks for the PDF; empty when they cancel.
    virtual QString chooseSavePath();
    // The print dialog over `printer`; false when the user cancels.
    virtual bool choosePrinter(QPrinter& printer);

private:
    void paintRequested(QPrinter* printer);
    // Writes the PDF whole or not at all; a failure goes to the error box.
    void writePdf(const QString& path);

    PgmqReport& m_report;
    Prompter& m_prompter;
    QPrinter m_printer{QPrinter::HighResolution};
    QPrintPreviewWidget* m_preview = nullptr;
};
