#pragma once

#include <QString>
#include <QStringList>

namespace db {

// The text of the statements that the data set writes with. Every identifier is quoted and
// every value is a `?` placeholder, so that no name or value can change what a statement
// does; the values travel apart, in the order each function gives.
class StatementText
{
public:
    // `name` between backquotes, a backquote in it doubled.
    static QString quoted(const QString& identifier);
    // The table as a statement names it: `database`.`table`, or `table` alone when the
    // database is not known.
    static QString table(const QString& database, const QString& table);
    // Stores `rows` rows of a value per column: INSERT INTO <table> (`a`,`b`) VALUES
    // (?,?),(?,?). `table` as table() gives it; the values go row after row.
    static QString insert(const QString& table, const QStringList& columns, qsizetype rows = 1);
    // Sets `columns` of the row whose `keyColumn` holds a given key, only while each of them
    // still holds the value it was read with: UPDATE <table> SET `a`=?,`b`=? WHERE `key`=?
    // AND `a` <=> ? AND `b` <=> ?. The values go in that order: the new ones, the key, the
    // ones read. `columns` is never empty: a row with nothing changed is not written.
    // `unchanged` columns are checked the same way after them (AND `c` <=> ?) without being
    // set; their values read go last.
    static QString update(const QString& table, const QStringList& columns, const QString& keyColumn,
                          const QStringList& unchanged = {});
};

} // namespace db
