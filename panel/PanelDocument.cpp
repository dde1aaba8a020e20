/*
 * Lays the indicator panel out on landscape A4 pages and paints it, one page at a time, onto any
 * paged device. paginate records the printing time and builds the list of pages: period table
 * pages, the period charts, and, when a history area is set, the history charts and history table
 * pages. It also measures one column layout per table. paintPage draws one listed page with its
 * header, its body and its footer, and takes its texts and colours from PanelTableModel. render
 * paginates only when no pages exist yet, while writePdf always paginates again, so the PDF always
 * carries the time it was written.
 */
#include "panel/PanelDocument.h"

#include "core/AppError.h"
#include "core/Clock.h"
#include "core/WholeFile.h"
#include "data/Messages.h"
#include "panel/Messages.h"
#include "panel/PanelCharts.h"
#include "panel/PanelTableModel.h"
#include "report/PgmqReport.h"
#include "report/PrintMeasure.h"

#include <QChart>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QIODevice>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

namespace {

// Page geometry, in millimetres from the corner of the margins.
constexpr qreal pageMargin = 10.0;
// The A4 sheet is 297 by 210 mm in landscape, so the area inside the margins is 277 by 190 mm.
constexpr qreal contentWidth = 297.0 - 2 * pageMargin;
constexpr qreal contentHeight = 210.0 - 2 * pageMargin;
constexpr qreal footerHeight = 6.0;
// The footer band starts at 184 mm. Everything in the body must end above it.
constexpr qreal footerTop = contentHeight - footerHeight;
constexpr qreal bodyTop = 16.0;
constexpr qreal headerRowHeight = 9.0;
constexpr qreal rowHeight = 5.5;
// The first column's width when the page has room for it.
constexpr qreal firstColumnWidth = 58.0;
constexpr qreal cellPad = 1.0;
constexpr qreal cellPoints = 8.5;
constexpr qreal headerPoints = 7.5;
// Charts are laid out at this size in their own pixels, then scaled onto the page.
constexpr qreal chartPixelsWide = 620.0;

// Every printed text uses this helper. Hinting is turned off so that glyph shapes are not snapped
// to the device's pixel grid.
QFont font(qreal points, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// The narrowest width in which a heading wraps at blanks into at most two lines.
qreal twoLinesMm(const PrintMeasure& measure, const QFont& font, const QString& text)
{
    // Starts from the whole heading on one line, then tries each blank as the break and keeps the
    // narrower of the two halves. For example, halves of 12 and 9 mm at one blank and 15 and 5 mm
    // at another give 12 mm. A heading without blanks keeps its one-line width.
    qreal best = measure.mm(font, text);
    for (qsizetype blank = text.indexOf(QLatin1Char(' ')); blank >= 0;
         blank = text.indexOf(QLatin1Char(' '), blank + 1))
        best = std::min(best,
                        std::max(measure.mm(font, text.left(blank)), measure.mm(font, text.mid(blank + 1))));
    return best;
}

qsizetype rowsPerPage()
{
    // With the constants above this is floor((184 - 16 - 9) / 5.5) = floor(28.9), so 28 rows per
    // page.
    return static_cast<qsizetype>(std::floor((footerTop - bodyTop - headerRowHeight) / rowHeight));
}

// Draws a chart scaled into `target` (device units); the chart is deleted after.
void drawChart(QPainter& painter, QChart* chart, const QRectF& target)
{
    // The scene takes the chart as an item. The scene is local, so it deletes the chart when this
    // function returns.
    QGraphicsScene scene;
    scene.addItem(chart);
    // The chart gets the target's aspect ratio at 620 pixels wide. For the 136.5 by 166 mm chart
    // boxes this is about 620 by 754. Rendering the scene rect into the target then scales text
    // and lines alike.
    const QSizeF size(chartPixelsWide, chartPixelsWide * target.height() / target.width());
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    scene.render(&painter, target, scene.sceneRect());
}

} // namespace

PanelDocument::PanelDocument(QVector<PanelRow> periodRows, QString historyArea, QVector<PanelRow> history,
                             QLocale locale)
    : m_periodRows(std::move(periodRows)), m_historyArea(std::move(historyArea)),
      m_history(std::move(history)), m_locale(std::move(locale))
{
}

QString PanelDocument::documentName()
{
    return panel::messages::painelIndicadores();
}

// Returns nothing up to 200 periods. For 350 it formats 200 and 350 in the given locale.
QString PanelDocument::historyBoundText(qsizetype total, const QLocale& locale)
{
    if (total <= printedHistoryRows)
        return {};
    return panel::messages::periodosMostrados(locale.toString(static_cast<qlonglong>(printedHistoryRows)),
                                              locale.toString(static_cast<qlonglong>(total)));
}

QPageLayout PanelDocument::pageLayout()
{
    // These must match the 297, 210 and 10 mm used by the geometry constants above.
    return {QPageSize(QPageSize::A4), QPageLayout::Landscape,
            QMarginsF(pageMargin, pageMargin, pageMargin, pageMargin), QPageLayout::Millimeter};
}

void PanelDocument::paginate()
{
    // The time is taken once, so every page's footer shows the same moment.
    m_printedAt = m_locale.toString(Clock::currentDateTime(), QLocale::ShortFormat);
    m_pages.clear();
    const qsizetype perPage = rowsPerPage();
    const auto addTable = [&](Content content, qsizetype from, qsizetype to) {
        // The extra condition first == from gives an empty table one page with no rows. For
        // example, 60 rows at 28 per page give pages starting at 0, 28 and 56, holding 28, 28 and
        // 4 rows.
        for (qsizetype first = from; first < to || first == from; first += perPage)
            m_pages.push_back({content, first, std::min(perPage, to - first)});
    };
    // The areas and, last, their totals.
    PanelTableModel period(m_locale, PanelTableModel::Label::Area);
    // The model's row count includes the totals line when PanelData gives the areas one.
    period.setRows(m_periodRows);
    addTable(Content::PeriodTable, 0, period.rowCount());
    // The widths are measured over every row, totals included, so all pages of the table share the
    // same columns.
    m_periodColumns = columnLayout(m_periodRows, false, 0, period.rowCount());
    m_pages.push_back({Content::PeriodCharts});
    // Without a history area, only the period table and its charts are printed.
    if (!m_historyArea.isEmpty()) {
        m_pages.push_back({Content::HistoryCharts});
        // The most recent periods, still oldest first; the charts above show them all.
        const qsizetype firstPrinted = std::max<qsizetype>(0, m_history.size() - printedHistoryRows);
        addTable(Content::HistoryTable, firstPrinted, m_history.size());
        m_historyColumns = columnLayout(m_history, true, firstPrinted, m_history.size() - firstPrinted);
    }
}

PanelDocument::ColumnLayout PanelDocument::columnLayout(const QVector<PanelRow>& rows, bool byPeriod,
                                                        qsizetype first, qsizetype count) const
{
    // The same model as the grid gives the texts, so what is measured is exactly what paintTable
    // draws.
    PanelTableModel model(m_locale, byPeriod ? PanelTableModel::Label::Period : PanelTableModel::Label::Area);
    model.setRows(rows);
    const int columns = model.columnCount();
    const PrintMeasure measure;
    const QFont cellFont = font(cellPoints);
    const QFont totalFont = font(cellPoints, true);
    const QFont headerFont = font(headerPoints, true);
    // What each column's widest text needs, at the usual size: a figure on one line, the
    // heading on one where the page has room for every heading so, else on two at most. A
    // small margin keeps a rounding in the printer's metrics from touching the edge.
    const auto size = static_cast<std::size_t>(columns);
    std::vector<qreal> oneLine(size);
    std::vector<qreal> twoLines(size);
    for (int c = 0; c < columns; ++c) {
        qreal widest = 0;
        // Only the rows that are printed count. The totals line is measured in bold, as it is
        // drawn.
        for (qsizetype r = first; r < first + count; ++r)
            widest = std::max(widest, measure.mm(model.isTotal(static_cast<int>(r)) ? totalFont : cellFont,
                                                 model.cellText(static_cast<int>(r), c)));
        const auto i = static_cast<std::size_t>(c);
        // The widest figure or heading gets 2% plus 0.2 mm, so a widest text of 20 mm gets 20.6
        // mm.
        oneLine[i] = std::max(widest, measure.mm(headerFont, model.headerText(c))) * 1.02 + 0.2;
        twoLines[i] = std::max(widest, twoLinesMm(measure, headerFont, model.headerText(c))) * 1.02 + 0.2;
    }
    // Each column always keeps 1 mm of padding on each side. These pads are never scaled.
    const qreal pads = 2 * cellPad * columns;
    const auto total = [pads](const std::vector<qreal>& widths) {
        qreal sum = pads;
        for (const qreal w : widths)
            sum += w;
        return sum;
    };
    // Two-line headings are used only when one-line headings would overflow the 277 mm.
    const std::vector<qreal>& text = total(oneLine) <= contentWidth ? oneLine : twoLines;
    const qreal needed = total(text);
    ColumnLayout layout;
    if (needed > contentWidth) {
        // Too wide for the page at the usual size: every text smaller alike, never cut.
        layout.fontScale = (contentWidth - pads) / (needed - pads);
        for (const qreal w : text)
            layout.widths.push_back(w * layout.fontScale + 2 * cellPad);
        return layout;
    }
    for (const qreal w : text)
        layout.widths.push_back(w + 2 * cellPad);
    // The room left widens the first column to its usual width, then the others alike.
    qreal room = contentWidth - needed;
    // For example, a first column of 40 mm with 30 mm of room grows by 18 mm to 58 mm. The other
    // 12 mm go to the remaining columns.
    const qreal firstGrowth = std::clamp(firstColumnWidth - layout.widths[0], 0.0, room);
    layout.widths[0] += firstGrowth;
    room -= firstGrowth;
    for (std::size_t c = 1; c < layout.widths.size(); ++c)
        layout.widths[c] += room / (columns - 1);
    return layout;
}

void PanelDocument::paintTable(QPainter& painter, const QVector<PanelRow>& rows, bool byPeriod,
                               const ColumnLayout& layout, qsizetype first, qsizetype count) const
{
    const QPaintDevice& device = *painter.device();
    // Converts millimetres from the margin corner into the painter's device units, so the same
    // code serves the PDF and any other paged device.
    const auto d = [&device](qreal mm) { return PgmqReport::mmToDevice(mm, device); };
    PanelTableModel model(m_locale, byPeriod ? PanelTableModel::Label::Period : PanelTableModel::Label::Area);
    model.setRows(rows);
    const int columns = model.columnCount();
    // These are running sums of the widths, so widths of 58, 30 and 30 give column lefts of 0, 58,
    // 88 and 118 mm.
    std::vector<qreal> lefts = {0.0};
    for (const qreal w : layout.widths)
        lefts.push_back(lefts.back() + w);
    const auto left = [&](int c) { return lefts[static_cast<std::size_t>(c)]; };
    const auto width = [&](int c) { return layout.widths[static_cast<std::size_t>(c)]; };
    const qreal pad = cellPad;

    // Headings shrink by the same scale as the figures, which keeps the measured widths valid.
    painter.setFont(font(headerPoints * layout.fontScale, true));
    for (int c = 0; c < columns; ++c) {
        // Each heading box is inset by the padding and aligned to the bottom, so one-line and
        // two-line headings end on the same line above the rule.
        const QRectF cell(d(left(c) + pad), d(bodyTop), d(width(c) - 2 * pad), d(headerRowHeight));
        const int flags =
            static_cast<int>((c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignBottom) | Qt::TextWordWrap;
        painter.drawText(cell, flags, model.headerText(c));
    }
    const qreal tableTop = bodyTop + headerRowHeight;
    // The rule under the headings falls at 25 mm, where the first row starts.
    painter.drawLine(QPointF(0, d(tableTop)), QPointF(d(contentWidth), d(tableTop)));

    for (qsizetype i = 0; i < count; ++i) {
        const int r = static_cast<int>(first + i);
        // Row tops count from the top of this page, not from the first row of the table.
        const qreal top = tableTop + static_cast<qreal>(i) * rowHeight;
        // The shading follows the row's place on the page, so every page starts with an unshaded
        // row.
        if (i % 2 == 1)
            painter.fillRect(QRectF(0, d(top), d(contentWidth), d(rowHeight)), QColor(0xF0, 0xF0, 0xF0));
        // The totals in bold under a line, as the grid sets them apart.
        painter.setFont(font(cellPoints * layout.fontScale, model.isTotal(r)));
        // This pen is only for the rule above the totals. Each cell below sets its own pen.
        if (model.isTotal(r)) {
            painter.setPen(Qt::black);
            painter.drawLine(QPointF(0, d(top)), QPointF(d(contentWidth), d(top)));
        }
        for (int c = 0; c < columns; ++c) {
            const QVariant color = model.cellColor(r, c);
            // A cell without a colour from the model is drawn in black.
            painter.setPen(color.isValid() ? color.value<QColor>() : QColor(Qt::black));
            const QRectF cell(d(left(c) + pad), d(top), d(width(c) - 2 * pad), d(rowHeight));
            const int flags = static_cast<int>((c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter) |
                              Qt::TextSingleLine;
            painter.drawText(cell, flags, model.cellText(r, c));
        }
    }
    // Resets the pen after the coloured cells, so the note below is drawn in black.
    painter.setPen(Qt::black);
    // An area without figures is explained under the table, as the grid's tooltip does.
    bool anyWithout = false;
    for (qsizetype r = first; r < first + count; ++r)
        anyWithout = anyWithout || (!model.isTotal(static_cast<int>(r)) && !rows[r].figures);
    if (anyWithout) {
        painter.setFont(font(7.5));
        const qreal top = tableTop + static_cast<qreal>(count) * rowHeight + 2;
        painter.drawText(QRectF(0, d(top), d(contentWidth), d(5)), Qt::AlignLeft | Qt::AlignTop,
                         PanelData::dash() + QStringLiteral(" ") + data::messages::semAssinantes());
    }
}

void PanelDocument::paintPage(QPainter& painter, int pageIndex) const
{
    // Out-of-range pages, including any page of a document that was never paginated, draw nothing.
    if (pageIndex < 0 || pageIndex >= pageCount())
        return;
    const Page& page = m_pages[static_cast<std::size_t>(pageIndex)];
    const QPaintDevice& device = *painter.device();
    const auto d = [&device](qreal mm) { return PgmqReport::mmToDevice(mm, device); };
    // A line of 0.75 point in device units. At 1200 dpi this is 12.5 units.
    const qreal penWidth = 0.75 * device.logicalDpiY() / 72.0;

    // The painter's state is restored at the end, so the caller's pen and font are unaffected.
    painter.save();
    painter.setPen(QPen(Qt::black, penWidth));
    const bool history = page.content == Content::HistoryCharts || page.content == Content::HistoryTable;
    painter.setFont(font(12, true));
    painter.drawText(QRectF(0, 0, d(contentWidth), d(6)), Qt::AlignLeft | Qt::AlignTop, documentName());
    painter.setFont(font(10, true));
    const QString subtitle =
        history ? panel::messages::historicoDe(m_historyArea) : PanelData::periodLine(m_periodRows, m_locale);
    painter.drawText(QRectF(0, d(7), d(contentWidth), d(6)), Qt::AlignLeft | Qt::AlignTop, subtitle);
    // The note on how many periods are shown goes right-aligned in the subtitle band, and only on
    // history table pages. It is empty at 200 periods or fewer.
    if (page.content == Content::HistoryTable) {
        painter.setFont(font(8.5));
        painter.drawText(QRectF(0, d(7), d(contentWidth), d(6)), Qt::AlignRight | Qt::AlignBottom,
                         historyBoundText(m_history.size(), m_locale));
    }
    // The header rule at 14 mm sits 2 mm above the body, which starts at 16 mm.
    painter.drawLine(QPointF(0, d(14)), QPointF(d(contentWidth), d(14)));

    // Two chart boxes of 136.5 by 166 mm each, 4 mm apart, ending 2 mm above the footer.
    const QRectF leftChart(0, d(bodyTop), d(contentWidth / 2 - 2), d(footerTop - bodyTop - 2));
    const QRectF rightChart(d(contentWidth / 2 + 2), d(bodyTop), d(contentWidth / 2 - 2),
                            d(footerTop - bodyTop - 2));
    switch (page.content) {
    case Content::PeriodTable:
        paintTable(painter, m_periodRows, false, m_periodColumns, page.firstRow, page.rowCount);
        break;
    case Content::HistoryTable:
        paintTable(painter, m_history, true, m_historyColumns, page.firstRow, page.rowCount);
        break;
    case Content::PeriodCharts: {
        // The areas the charts leave out are named under them.
        const QStringList without = PanelData::withoutSubscribers(m_periodRows);
        const qreal noteHeight = without.isEmpty() ? 0 : 6;
        // Both charts give up the same 6 mm at the bottom when the note is needed, so that they
        // stay level.
        const auto shorter = [&](QRectF r) { return r.adjusted(0, 0, 0, -d(noteHeight)); };
        drawChart(painter, panelCharts::perArea(panelCharts::Indicator::Irs, m_periodRows, m_locale),
                  shorter(leftChart));
        drawChart(painter, panelCharts::perArea(panelCharts::Indicator::Iredc, m_periodRows, m_locale),
                  shorter(rightChart));
        if (!without.isEmpty()) {
            painter.setFont(font(8.5));
            // The note starts 1 mm below the shortened charts.
            painter.drawText(QRectF(0, leftChart.bottom() - d(noteHeight) + d(1), d(contentWidth), d(5)),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                             data::messages::semAssinantesLista(without.join(QStringLiteral(", "))));
        }
        break;
    }
    case Content::HistoryCharts:
        // The history charts take every period, while the history table shows only the most recent
        // ones.
        drawChart(
            painter,
            panelCharts::history(panelCharts::Indicator::Irs, m_history, int(chartPixelsWide), m_locale),
            leftChart);
        drawChart(
            painter,
            panelCharts::history(panelCharts::Indicator::Iredc, m_history, int(chartPixelsWide), m_locale),
            rightChart);
        break;
    }

    // paintTable sets pens from bare colours, so the pen width is set again for the footer rule.
    painter.setPen(QPen(Qt::black, penWidth));
    painter.setFont(font(8));
    // The rule sits at 184.5 mm. The footer text runs from 185.3 to 189.3 mm, inside the 190 mm.
    painter.drawLine(QPointF(0, d(footerTop + 0.5)), QPointF(d(contentWidth), d(footerTop + 0.5)));
    const QRectF footer(0, d(footerTop + 1.3), d(contentWidth), d(4));
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignTop, m_printedAt);
    painter.drawText(footer, Qt::AlignRight | Qt::AlignTop,
                     PgmqReport::pageNumberText(pageIndex + 1, pageCount()));
    painter.restore();
}

void PanelDocument::render(QPagedPaintDevice& device)
{
    // A document that is already paginated keeps its pages and its printing time.
    if (m_pages.empty())
        paginate();
    // The layout is set before the painter begins, so that it applies from the first page.
    device.setPageLayout(pageLayout());
    QPainter painter;
    if (!painter.begin(&device))
        throw AppError(panel::messages::impressaoPainelNaoIniciada());
    for (int page = 0; page < pageCount(); ++page) {
        // A new page is opened between pages only, never before the first one.
        if (page > 0)
            device.newPage();
        paintPage(painter, page);
    }
    painter.end();
}

void PanelDocument::writePdf(const QString& path)
{
    // Paginates again so the PDF shows the time it was written.
    paginate();
    core::writeWholeFile(path, [this](QIODevice& file) {
        QPdfWriter writer(&file);
        writer.setTitle(documentName());
        writer.setCreator(QStringLiteral("Tramelia"));
        // render ends the painter, which completes the PDF in the file before the writing function
        // returns.
        render(writer);
    });
}
