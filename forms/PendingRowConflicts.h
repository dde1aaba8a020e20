#pragma once

#include "db/Query.h"

class Prompter;

// The main window's answers when the server did not take a change of a pgmq row: names
// the typed values by their fields' captions when the row is gone or the change is
// dropped, and asks before a change is stored into a row that another copy has closed.
class PendingRowConflicts : public db::StoreConflictHandler
{
public:
    explicit PendingRowConflicts(Prompter& prompter) : m_prompter(prompter) {}

    // The columns whose change on the server the user must hear of before storing.
    static QStringList guardedColumns();

    [[nodiscard]] QString rowDeletedText(const db::Query& query, const db::PendingRow& change) override;
    [[nodiscard]] bool storeOverMovedColumns(const db::Query& query, const QList<int>& columns) override;
    void changeDropped(const db::Query& query, const db::PendingRow& change) override;

private:
    Prompter& m_prompter;
};
