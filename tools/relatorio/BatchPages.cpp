/*
 * Draws the batch command's pages. Reports are laid out one at a time as they are added and then
 * written together into one PDF, while the panel goes straight to its own PDF.
 */
#include "tools/relatorio/BatchPages.h"

#include "panel/PanelDocument.h"
#include "report/PgmqReport.h"

BatchPages::BatchPages() = default;
// Defined here, where PgmqReport is complete, because the unique_ptr members need its full type to
// be destroyed.
BatchPages::~BatchPages() = default;

void BatchPages::addReport(const PgmqPipeline& pipeline, const QString& text)
{
    // Paginated immediately, while the pipeline's current row is this area's.
    auto report = std::make_unique<PgmqReport>();
    report->setPipeline(&pipeline);
    report->setText(text);
    report->paginate();
    m_reports.push_back(std::move(report));
}

void BatchPages::writeReports(const QString& path)
{
    // Borrowed pointers only: m_reports keeps ownership throughout the write.
    std::vector<PgmqReport*> all;
    all.reserve(m_reports.size());
    for (const auto& report : m_reports)
        all.push_back(report.get());
    PgmqReport::writePdf(all, path);
}

void BatchPages::writePanel(const QVector<PanelRow>& rows, const QString& historyArea,
                            const QVector<PanelRow>& history, const QLocale& locale, const QString& path)
{
    PanelDocument(rows, historyArea, history, locale).writePdf(path);
}
