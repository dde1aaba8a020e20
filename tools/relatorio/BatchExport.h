#pragma once

#include "tools/relatorio/BatchOptions.h"

#include <QString>
#include <functional>

namespace db {
class Connection;
class Query;
} // namespace db
class PageOutput;

// The reports of a period (or of one area), made without a window: connects as the program
// does, selects the period with the program's own statement and composes every row's
// summary before anything is written, so that a failure on any row leaves no output.
class BatchExport
{
public:
    // Told as each area's report is made: its place counting from 1, how many there are
    // and the area's name.
    using Progress = std::function<void(int place, int count, const QString& aps)>;

    // `programFolder` is where pgmq.ini (unless the options name another) and the client
    // library are looked for. `pages` (not owned) draws the reports' PDF and the panel;
    // without it, only the text and the CSV can be made.
    BatchExport(BatchOptions options, QString programFolder, PageOutput* pages = nullptr);
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Writes the PDF and returns nothing, or returns the text for standard output. Throws
    // BatchError for the failures that have an exit status of their own and AppError for
    // anything else the data layer reports.
    QString run();
    // After run() with --conferencia: how many findings it listed.
    [[nodiscard]] int findingCount() const { return m_findingCount; }

private:
    // The indicator panel (PDF) or the CSV of the period's rows.
    void writePanel(db::Query& period, const QString& path);
    // The change history of the period (of the area alone with --aps) or of the area.
    void writeChanges(db::Connection& connection);

    BatchOptions m_options;
    QString m_programFolder;
    PageOutput* m_pages;
    Progress m_progress;
    int m_findingCount = 0;
};
