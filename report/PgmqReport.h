#pragma once

#include <QDate>
#include <QLocale>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class PgmqPipeline;
class QPagedPaintDevice;
class QPainter;
class QPaintDevice;
class QIODevice;

// The PGMQ report: an A4 portrait page with the area, the title and the period line in
// the header, the summary text in a fixed-pitch font below, and the date and time of
// printing and the page count in the footer. Lengths are millimetres measured from the
// corner of the margins; only mmToDevice turns them into device units. The pages are
// worked out by paginate() before any is drawn, so every footer knows the page count,
// and paintPage() draws one page on any device: preview, printer or PDF.
class PgmqReport
{
public:
    // Where the header objects lie on every page, in millimetres from the corner of the
    // margins, after the data texts have grown to fit their values.
    struct HeaderLayout
    {
        QRectF aps;
        QRectF titulo;
        QRectF periodo;
        QRectF linha;
    };

    PgmqReport();

    static QString documentName();
    // The footer's "Página X de Y", shared by every printed document of the program.
    static QString pageNumberText(int page, int count);
    static QPageLayout pageLayout();
    static qreal mmToDevice(qreal mm, const QPaintDevice& device);

    // Replaces the body text; its lines end with CR LF or LF.
    void setText(const QString& text);
    [[nodiscard]] const QString& text() const { return m_text; }
    // The pipeline that supplies the header's area and period values; not owned.
    void setPipeline(const PgmqPipeline* pipeline);
    // The locale of the printing date and time; the system's unless set.
    void setLocale(const QLocale& locale);
    // The dates of the period the text is about, for the name proposed for its PDF.
    void setPeriod(const QDate& inicio, const QDate& termino);
    // "PGMQ COLOMBO 2024-03.pdf": the area of the last pagination and the period.
    [[nodiscard]] QString fileName() const;

    // Asks the pipeline for the header values, takes the printing time and breaks the
    // text into pages. The pipeline handler's errors pass through.
    void paginate();
    // Pages of the last pagination.
    [[nodiscard]] int pageCount() const { return static_cast<int>(m_pages.size()); }
    [[nodiscard]] const HeaderLayout& headerLayout() const { return m_header; }

    void paintPage(QPainter& painter, int pageIndex) const;
    // Draws every page on a printer or PDF writer with the report's page layout,
    // paginating first if the text or pipeline changed since the last pagination.
    void render(QPagedPaintDevice& device);
    // Writes the pages as a PDF with the fonts embedded. The file is written beside the
    // target and renamed over it only when complete.
    void writePdf(const QString& path);

    // Several reports one after the other on one device, each with its own pages and page
    // count. A report not yet paginated is paginated first, so its pipeline is asked for
    // the header values at that moment.
    static void render(const std::vector<PgmqReport*>& reports, QPagedPaintDevice& device);
    // Several reports in one PDF, written whole or not at all, as writePdf above.
    static void writePdf(const std::vector<PgmqReport*>& reports, const QString& path);

private:
    static void paginateWhereNeeded(const std::vector<PgmqReport*>& reports);

    QString m_text;
    const PgmqPipeline* m_pipeline = nullptr;
    QLocale m_locale;
    QDate m_inicio;
    QDate m_termino;
    bool m_paginated = false;

    QString m_aps;
    QString m_periodo;
    QString m_printedAt;
    HeaderLayout m_header;
    qreal m_lineHeight = 0;
    qreal m_lineAscent = 0;
    std::vector<QStringList> m_pages;
};
