#pragma once

#include "data/PanelData.h"

#include <QLocale>
#include <QPageLayout>
#include <QString>
#include <vector>

class QPainter;
class QPagedPaintDevice;

// The indicator panel as a printable document: A4 landscape, the period's grid with its
// totals last (over as many pages as it needs), the two charts per area with the areas they
// leave out named beneath, and, when an area is given, its two
// history charts (every period) and the table of its most recent periods, at most
// printedHistoryRows of them: a long history would otherwise run to thousands of pages.
// Every page has the report's footer: the date and time of printing and "Página X de Y".
// Like the report, the pages are worked out before any is drawn; the charts are the
// panel's own, drawn by Qt Charts.
class PanelDocument
{
public:
    PanelDocument(QVector<PanelRow> periodRows, QString historyArea = {}, QVector<PanelRow> history = {},
                  QLocale locale = QLocale::system());

    static constexpr qsizetype printedHistoryRows = 200;

    static QString documentName();
    // "Mostrando os 200 períodos mais recentes de 100.000." for a history of `total`
    // periods; empty when the table holds them all.
    static QString historyBoundText(qsizetype total, const QLocale& locale);
    static QPageLayout pageLayout();

    // Takes the printing time and breaks the tables into pages.
    void paginate();
    [[nodiscard]] int pageCount() const { return static_cast<int>(m_pages.size()); }
    void paintPage(QPainter& painter, int pageIndex) const;
    void render(QPagedPaintDevice& device);
    // Written whole or not at all, with the report's writer (a target that is not a
    // regular file is refused).
    void writePdf(const QString& path);

private:
    enum class Content
    {
        PeriodTable,
        PeriodCharts,
        HistoryCharts,
        HistoryTable
    };
    struct Page
    {
        Content content;
        qsizetype firstRow = 0;
        qsizetype rowCount = 0;
    };

    // The width of each column of a printed table, in millimetres, and the share of the
    // usual type size it is printed in: below 1 only when its widest texts would not fit
    // the page at full size. No text is ever cut.
    struct ColumnLayout
    {
        std::vector<qreal> widths;
        qreal fontScale = 1;
    };
    [[nodiscard]] ColumnLayout columnLayout(const QVector<PanelRow>& rows, bool byPeriod, qsizetype first,
                                            qsizetype count) const;
    void paintTable(QPainter& painter, const QVector<PanelRow>& rows, bool byPeriod,
                    const ColumnLayout& layout, qsizetype first, qsizetype count) const;

    QVector<PanelRow> m_periodRows;
    QString m_historyArea;
    QVector<PanelRow> m_history;
    QLocale m_locale;
    QString m_printedAt;
    std::vector<Page> m_pages;
    // One for each table, over all its printed rows, so that its pages line up.
    ColumnLayout m_periodColumns;
    ColumnLayout m_historyColumns;
};
