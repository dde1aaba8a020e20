#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

class Prompter;
namespace db {
class Connection;
class Query;
} // namespace db

// A period as the two date pickers hold it: the text tells whether a date was given.
struct PeriodInput
{
    QString startText;
    QDate start;
    QString endText;
    QDate end;
};

// The four commands on collection periods, without any window: they work on the shared
// query and talk to the user through the Prompter. Failures below them are thrown.
class PeriodCommands
{
public:
    enum class Result
    {
        Done,
        MissingStart,
        MissingEnd,
        Stopped
    };

    PeriodCommands(db::Query& query, Prompter& prompter, QLocale locale = QLocale::system());

    // The statement that selects one period: exactly those two dates, in area-name order,
    // quoted by the connection's own escaping.
    static QString selectionStatement(const QDate& start, const QDate& end, const QLocale& locale,
                                      db::Connection& connection);

    Result select(const PeriodInput& period);
    // `areaItems` are the service-area combo's items; the first ("> Todas <") is skipped.
    Result create(const PeriodInput& period, const QStringList& areaItems);
    Result closePeriod();
    void refresh();

private:
    void openPeriod(const PeriodInput& period);
    // After the answer to the commit was lost: finds out from the server whether the
    // period was stored, and says which.
    Result settleLostCommit(const PeriodInput& period, int rowCount, bool cancelled);
    // The period's rows are closed with one commit, all or none: a refusal or a lost
    // connection halfway leaves none closed (and one commit costs one disk sync on the
    // server, or one wait for the whole group on a cluster, instead of one a row). The
    // query is at its first row.
    void closeInOneCommit();

    db::Query& m_query;
    Prompter& m_prompter;
    QLocale m_locale;
    // The statement of the period read last.
    QString m_statement;
    QDate m_statementStart, m_statementEnd;
};
