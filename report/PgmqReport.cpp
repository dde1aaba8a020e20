/*
 * Lays out and draws the PGMQ report. paginate() fixes the header values, the header box widths,
 * the line metrics and the split of the text into pages. paintPage() then draws one stored page on
 * whatever painter it gets, turning millimetres into device units through the device's resolution.
 * The static render and writePdf take a list of reports, paginate any that a setter marked stale,
 * and draw all their pages in turn on one device. setText, setPipeline and setLocale clear the
 * paginated flag; setPeriod does not, since the period only feeds fileName.
 */
#include "report/PgmqReport.h"

#include "core/AppError.h"
#include "core/Clock.h"
#include "core/WholeFile.h"
#include "report/ExportFileName.h"
#include "report/Messages.h"
#include "report/PgmqPipeline.h"
#include "report/PrintMeasure.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

namespace {

// Page and band geometry, in millimetres.
constexpr qreal pageMargin = 6.35;
// A4 is 210 by 297 mm, so the content area inside the margins is 197.3 by 284.3 mm.
constexpr qreal contentWidth = 210.0 - 2 * pageMargin;
constexpr qreal contentHeight = 297.0 - 2 * pageMargin;
constexpr qreal headerHeight = 21.431;
constexpr qreal footerHeight = 6.879;
// The footer band sits at the bottom of the content area, 284.3 - 6.879 = 277.421 mm from its top.
constexpr qreal footerTop = contentHeight - footerHeight;
constexpr qreal detailWidth = 191.03;
constexpr qreal lineWeightPoints = 0.75;

// Footer boxes are relative to footerTop, which is added when painting; header boxes are relative
// to the content corner.
constexpr QRectF apsBox(0, 0, 13.547, 4.191);
constexpr QRectF tituloBox(0, 6.615, 27.051, 4.191);
constexpr QRectF periodoBox(0, 13.758, 22.691, 4.191);
constexpr QRectF headerLineBox(0, 19.844, contentWidth, 0.265);
constexpr QRectF footerLineBox(0, 0.529, contentWidth, 1.058);
constexpr QRectF dataBox(0, 1.323, 26.194, 3.704);
constexpr QRectF pageNumberBox(177.8, 1.323, 17.463, 3.175);

// Hinting fits glyphs to a screen's pixels; on paper and in PDF it only costs time.
QFont reportFont(const QString& family, qreal pointSize)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont headerFont()
{
    QFont font = reportFont(QStringLiteral("Arial"), 10);
    font.setBold(true);
    return font;
}

QFont footerFont()
{
    return reportFont(QStringLiteral("Arial"), 8);
}

QFont detailFont()
{
    QFont font = reportFont(QStringLiteral("Courier New"), 9);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// A data text keeps its place and grows to the right to show its whole value.
QRectF grownToFit(const QRectF& box, const QString& text, const QFontMetricsF& metrics)
{
    QRectF rect = box;
    // The text width is measured in PrintMeasure units and converted to millimetres. The box only
    // grows: a 13.547 mm box holding text 20 mm wide becomes 20 mm wide.
    rect.setWidth(std::max(box.width(), PrintMeasure::toMm(metrics.horizontalAdvance(text))));
    return rect;
}

// Splits a line into pieces no wider than the text box, breaking at any character.
void appendBroken(const QString& line, qreal maxWidth, const QFontMetricsF& metrics, QStringList& out)
{
    QStringView rest(line);
    // Each pass cuts the longest prefix that fits, found by a binary search over its length. low
    // starts at 1, so even a single character wider than the box is taken on its own and the loop
    // still advances.
    while (metrics.horizontalAdvance(rest.toString()) > maxWidth) {
        qsizetype low = 1;
        qsizetype high = rest.size() - 1;
        while (low < high) {
            const qsizetype mid = (low + high + 1) / 2;
            if (metrics.horizontalAdvance(rest.left(mid).toString()) <= maxWidth)
                low = mid;
            else
                high = mid - 1;
        }
        // Backs off one unit when the cut would split a surrogate pair, while keeping at least one
        // unit in the piece.
        if (low > 1 && rest.at(low - 1).isHighSurrogate())
            --low;
        out << rest.left(low).toString();
        rest = rest.mid(low);
    }
    out << rest.toString();
}

} // namespace

PgmqReport::PgmqReport() : m_locale(QLocale::system()) {}

QString PgmqReport::pageNumberText(int page, int count)
{
    return QStringLiteral("Página %1 de %2").arg(page).arg(count);
}

QString PgmqReport::documentName()
{
    return QStringLiteral("Relatório PGMQ");
}

QPageLayout PgmqReport::pageLayout()
{
    return {QPageSize(QPageSize::A4), QPageLayout::Portrait,
            QMarginsF(pageMargin, pageMargin, pageMargin, pageMargin), QPageLayout::Millimeter};
}

qreal PgmqReport::mmToDevice(qreal mm, const QPaintDevice& device)
{
    // The vertical resolution serves horizontal lengths as well.
    return mm * device.logicalDpiY() / 25.4;
}

void PgmqReport::setText(const QString& text)
{
    m_text = text;
    m_paginated = false;
}

void PgmqReport::setPipeline(const PgmqPipeline* pipeline)
{
    m_pipeline = pipeline;
    m_paginated = false;
}

void PgmqReport::setLocale(const QLocale& locale)
{
    m_locale = locale;
    m_paginated = false;
}

void PgmqReport::setPeriod(const QDate& inicio, const QDate& termino)
{
    m_inicio = inicio;
    m_termino = termino;
}

QString PgmqReport::fileName() const
{
    return exportFileName(QStringLiteral("PGMQ"), m_aps, m_inicio, m_termino, QStringLiteral("pdf"));
}

void PgmqReport::paginate()
{
    const auto pipelineText = [this](const QString& field) {
        return m_pipeline ? m_pipeline->fieldValue(field).toString() : QString();
    };
    m_aps = pipelineText(PgmqPipeline::apsField());
    m_periodo = pipelineText(PgmqPipeline::periodoField());
    // Taken at pagination, so every page of one pagination shows the same time.
    m_printedAt = m_locale.toString(Clock::currentDateTime(), QLocale::ShortFormat);

    const PrintMeasure measure;
    const QFontMetricsF header = measure.metrics(headerFont());
    m_header.aps = grownToFit(apsBox, m_aps, header);
    m_header.titulo = tituloBox;
    m_header.periodo = grownToFit(periodoBox, m_periodo, header);
    m_header.linha = headerLineBox;

    const QFontMetricsF detail = measure.metrics(detailFont());
    // Line height and ascent of the fixed-pitch font, in millimetres, used both to count lines per
    // page and to place each baseline.
    m_lineHeight = PrintMeasure::toMm(detail.lineSpacing());
    m_lineAscent = PrintMeasure::toMm(detail.ascent());

    QString text = m_text;
    // CR LF is folded first, so no CR stays at the end of a line. The empty piece after a final
    // line break is dropped so the text gains no blank line; for empty text this leaves no lines
    // at all.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList source = text.split(QLatin1Char('\n'));
    if (source.last().isEmpty())
        source.removeLast();
    QStringList lines;
    // The body box width, converted from millimetres to the units the font metrics measure in.
    const qreal maxWidth = detailWidth * PrintMeasure::dpi / 25.4;
    for (const QString& line : std::as_const(source))
        appendBroken(line, maxWidth, detail, lines);

    const qsizetype linesPerPage =
        std::max<qsizetype>(1, static_cast<qsizetype>(std::floor((footerTop - headerHeight) / m_lineHeight)));
    m_pages.clear();
    for (qsizetype first = 0; first < lines.size(); first += linesPerPage)
        m_pages.push_back(lines.mid(first, linesPerPage));
    // Without text the report still prints one page with its header and footer.
    if (m_pages.empty())
        m_pages.emplace_back();
    m_paginated = true;
}

void PgmqReport::paintPage(QPainter& painter, int pageIndex) const
{
    // Out-of-range pages, including any page asked for before pagination, draw nothing.
    if (pageIndex < 0 || pageIndex >= pageCount())
        return;
    const QPaintDevice& device = *painter.device();
    const auto d = [&device](qreal mm) { return mmToDevice(mm, device); };
    const auto rect = [&d](const QRectF& mm, qreal top = 0) {
        return QRectF(d(mm.x()), d(mm.y() + top), d(mm.width()), d(mm.height()));
    };
    const int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
    // Converts the line weight from points (1/72 inch) to device units: at 1200 dpi, 0.75 pt is
    // 12.5 units.
    const qreal penWidth = lineWeightPoints * device.logicalDpiY() / 72.0;
    const auto rule = [&](const QRectF& mm, qreal top) {
        // Shifted by half the pen width, so the line's top edge, not its centre, lies on the box's
        // top.
        const qreal y = d(mm.y() + top) + penWidth / 2;
        painter.drawLine(QPointF(d(mm.left()), y), QPointF(d(mm.right()), y));
    };

    painter.save();
    painter.setPen(QPen(Qt::black, penWidth, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);

    painter.setFont(headerFont());
    painter.drawText(rect(m_header.aps), textFlags, m_aps);
    painter.drawText(rect(m_header.titulo), textFlags, documentName());
    painter.drawText(rect(m_header.periodo), textFlags, m_periodo);
    rule(m_header.linha, 0);

    painter.setFont(detailFont());
    const QStringList& lines = m_pages[static_cast<std::size_t>(pageIndex)];
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(QPointF(0, d(headerHeight + static_cast<qreal>(i) * m_lineHeight + m_lineAscent)),
                         lines[i]);

    painter.setFont(footerFont());
    rule(footerLineBox, footerTop);
    painter.drawText(rect(dataBox, footerTop), textFlags, m_printedAt);
    painter.drawText(rect(pageNumberBox, footerTop), textFlags, pageNumberText(pageIndex + 1, pageCount()));
    painter.restore();
}

void PgmqReport::render(QPagedPaintDevice& device)
{
    render({this}, device);
}

void PgmqReport::writePdf(const QString& path)
{
    writePdf({this}, path);
}

void PgmqReport::paginateWhereNeeded(const std::vector<PgmqReport*>& reports)
{
    for (PgmqReport* report : reports) {
        if (!report->m_paginated)
            report->paginate();
    }
}

void PgmqReport::render(const std::vector<PgmqReport*>& reports, QPagedPaintDevice& device)
{
    paginateWhereNeeded(reports);
    // Set before begin, so the painter starts on an A4 portrait page with the report margins.
    device.setPageLayout(pageLayout());
    QPainter painter;
    if (!painter.begin(&device))
        throw AppError(report::messages::impressaoNaoIniciada());
    bool firstPage = true;
    for (const PgmqReport* report : reports) {
        for (int page = 0; page < report->pageCount(); ++page) {
            // A new page comes before every page except the very first, so the device's own first
            // page is used and no blank page leads the output.
            if (!firstPage)
                device.newPage();
            firstPage = false;
            report->paintPage(painter, page);
        }
    }
    painter.end();
}

void PgmqReport::writePdf(const std::vector<PgmqReport*>& reports, const QString& path)
{
    // The header values are asked for before the disk is touched.
    paginateWhereNeeded(reports);
    // The PDF writer draws into the device that writeWholeFile hands the lambda, through the same
    // render used for printing.
    core::writeWholeFile(path, [&reports](QIODevice& file) {
        QPdfWriter writer(&file);
        writer.setTitle(documentName());
        writer.setCreator(QStringLiteral("Tramelia"));
        render(reports, writer);
    });
}
