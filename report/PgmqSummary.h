#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace db {
class FieldSource;
}

// The indicator summary of one PGMQ row: the 56 lines of the report body and the period
// line that the report header shows.
struct PgmqSummary
{
    QStringList lines;
    QString periodo;
    // The row's dates, which the period line shows.
    QDate inicio;
    QDate termino;
};

// Reads the counts and dates of the current row and builds the summary. Fails with the
// row's field-not-found error for the first column it lacks, and with the arithmetic
// error of the subscriber ratio when the subscriber count is 0.
PgmqSummary composePgmqSummary(const db::FieldSource& row, const QLocale& locale);

// The lines as one text, every line (the last included) ended by CR LF.
QString pgmqSummaryText(const QStringList& lines);
