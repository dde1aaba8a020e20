/*
 * Builds the text of the data set's write statements. Every name passes through quoted() and every
 * value is a placeholder. insert() repeats one placeholder tuple per row. update() both sets each
 * changed column and checks it against the value read.
 */
#include "db/StatementText.h"

namespace db {

QString StatementText::quoted(const QString& identifier)
{
    QString s = identifier;
    // Doubling the backquote keeps a name from closing the quote early: a`b becomes `a``b`.
    s.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + s + QLatin1Char('`');
}

QString StatementText::table(const QString& database, const QString& table)
{
    return database.isEmpty() ? quoted(table) : quoted(database) + QLatin1Char('.') + quoted(table);
}

QString StatementText::insert(const QString& table, const QStringList& columns, qsizetype rows)
{
    QStringList names;
    names.reserve(columns.size());
    for (const QString& column : columns)
        names << quoted(column);
    // One placeholder per column, for example "(?,?)" for two columns.
    const QString tuple = QLatin1Char('(') +
                          QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                          QLatin1Char(')');
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, names.join(QLatin1Char(',')));
    // Each row adds its tuple plus at most one comma.
    sql.reserve(sql.size() + rows * (tuple.size() + 1));
    for (qsizetype r = 0; r < rows; ++r) {
        if (r > 0)
            sql += QLatin1Char(',');
        sql += tuple;
    }
    return sql;
}

QString StatementText::update(const QString& table, const QStringList& columns, const QString& keyColumn,
                              const QStringList& unchanged)
{
    QStringList sets, checks;
    for (const QString& column : columns) {
        sets << quoted(column) + QStringLiteral("=?");
        // Only while the server still holds what this copy read: no silent lost update.
        checks << quoted(column) + QStringLiteral(" <=> ?");
    }
    // These checks come after the changed columns' checks, so their read values bind last.
    for (const QString& column : unchanged)
        checks << quoted(column) + QStringLiteral(" <=> ?");
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3=? AND %4")
        .arg(table, sets.join(QLatin1Char(',')), quoted(keyColumn), checks.join(QStringLiteral(" AND ")));
}

} // namespace db
