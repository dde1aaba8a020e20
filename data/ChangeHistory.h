#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <QVector>

namespace db {
class Connection;
} // namespace db

// One change of one figure of table pgmq, as the server recorded it in pgmq_historico: the
// table's triggers write one record per changed column of an update, and one record for a
// row that was inserted or deleted, whoever made the change (this program, another copy, a
// hand-typed statement). Read only: nothing in the program writes the history itself.
struct ChangeRecord
{
    enum class Operation
    {
        Insert, // the row was created; `column` is empty
        Update, // `column` went from `before` to `after`
        Delete  // the row was deleted; `column` is empty
    };

    qint64 id = 0;       // the record's own number, in the order the server wrote them
    QDateTime when;      // server time, to the microsecond
    QString who;         // "login@máquina" that the program told the server, or the account
    Operation operation = Operation::Update;
    qint64 rowId = 0;    // pgmq.id
    QString aps;
    QDate inicio;
    QDate termino;
    QString column;      // the pgmq column's name as the catalogue names it
    QVariant before;     // null where the column held NULL (or for an insert)
    QVariant after;      // null where the column holds NULL (or for a delete)
    QString situacao;    // the row's tp_situacao when the change was made ("E": closed)

    [[nodiscard]] bool afterClose() const { return situacao == QLatin1String("E"); }
};

// Reads the change history. Every reader throws the data layer's errors.
class ChangeHistory
{
public:
    // Whether the server holds the history (the schema step that installs it was applied)
    // and this login may read it.
    static bool isInstalled(db::Connection& connection);

    // Who is working, as the history records it: "login@máquina" of the operating system.
    static QString personOfThisSession();
    // Tells the server, on this connection's every connect and reconnect from the next one
    // on, that `person` makes the changes (through the session variable the triggers read),
    // cut to the PersonLength characters that the history keeps.
    static constexpr qsizetype PersonLength = 200;
    static void tellWho(db::Connection& connection, const QString& person = personOfThisSession());

    // Newest first.
    static QVector<ChangeRecord> forRow(db::Connection& connection, qint64 rowId);
    static QVector<ChangeRecord> forPeriod(db::Connection& connection, const QDate& inicio,
                                           const QDate& termino);
    static QVector<ChangeRecord> forArea(db::Connection& connection, const QString& aps);

    // The records as the panel's CSV is written (";" between fields, the locale's decimal
    // separator, CR LF, text that a spreadsheet would run as a formula quoted), with a
    // header line; writeCsv as UTF-8 with a byte-order mark, whole or not at all.
    static QString csvText(const QVector<ChangeRecord>& records, const QLocale& locale);
    static void writeCsv(const QVector<ChangeRecord>& records, const QLocale& locale,
                         const QString& path);
};
