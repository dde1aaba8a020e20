#pragma once

#include "data/PanelData.h"

#include <QLocale>
#include <QString>
#include <QVector>

class PgmqPipeline;

// The program that draws the pages, in the batch command's own folder.
inline QString pagesProgramName()
{
    return QStringLiteral("tramelia-relatorio-paginas");
}

// What draws pages for the batch command: the reports' PDF and the panel's. Drawing needs
// fonts, Qt Gui and Qt Charts' widgets, so it lives apart from the command's text and CSV
// (see tramelia-relatorio-paginas); BatchExport reads and composes and hands the pages
// over here. Failures are AppError with the reason for the user.
class PageOutput
{
public:
    virtual ~PageOutput() = default;

    // One area's report, laid out now while its row is current: the header takes its area
    // and period from `pipeline` at this moment, as the preview does.
    virtual void addReport(const PgmqPipeline& pipeline, const QString& text) = 0;
    // Every report added so far in one PDF, written whole or not at all.
    virtual void writeReports(const QString& path) = 0;
    // The indicator panel of `rows` (with `history` of `historyArea` when that is named).
    virtual void writePanel(const QVector<PanelRow>& rows, const QString& historyArea,
                            const QVector<PanelRow>& history, const QLocale& locale, const QString& path) = 0;
};
