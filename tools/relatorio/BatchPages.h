#pragma once

#include "tools/relatorio/PageOutput.h"

#include <memory>
#include <vector>

class PgmqReport;

// The pages as the program draws them: the reports through PgmqReport, the panel through
// PanelDocument. Needs a QApplication (the panel's charts are widgets).
class BatchPages final : public PageOutput
{
public:
    BatchPages();
    ~BatchPages() override;

    void addReport(const PgmqPipeline& pipeline, const QString& text) override;
    void writeReports(const QString& path) override;
    void writePanel(const QVector<PanelRow>& rows, const QString& historyArea,
                    const QVector<PanelRow>& history, const QLocale& locale, const QString& path) override;

private:
    std::vector<std::unique_ptr<PgmqReport>> m_reports;
};
