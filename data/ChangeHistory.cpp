/*
 * Reads the rows of pgmq_historico into ChangeRecords, writes them out as CSV, and tells the
 * server through a session variable who is working. The three readers share read(), which appends
 * a WHERE clause to the fixed column list and orders the rows newest first. The twelve columns of
 * selectColumns, the types of columnTypes and the indices read() uses must stay in the same order.
 * typedValue gives counts and dates back their types through the pgmq catalogue, and csvText then
 * writes each value in the locale's form.
 */
#include "data/ChangeHistory.h"

#include "core/LocaleDates.h"
#include "data/CsvField.h"
#include "data/Messages.h"
#include "data/PgmqCatalogue.h"
#include "data/Situacao.h"
#include "db/Connection.h"
#include "db/PreparedSelect.h"

#include <QProcessEnvironment>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace {

// The session variable that the triggers of schema step 3 read for the person.
const QString personVariable = QStringLiteral("tramelia_pessoa");

// Ends in a space so that a WHERE clause can be joined straight on.
const QString selectColumns =
    QStringLiteral("SELECT id, dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino,"
                   " tx_coluna, tx_antes, tx_depois, tp_situacao FROM pgmq_historico ");

// Built once, on the first call, and shared by every select.
const QVector<db::PreparedSelect::Type>& columnTypes()
{
    using T = db::PreparedSelect::Type;
    static const QVector<T> types = {T::Integer, T::DateTime, T::Text, T::Text, T::Integer, T::Text,
                                     T::Date,    T::Date,     T::Text, T::Text, T::Text,    T::Text};
    return types;
}

// The history keeps every value as text; the columns whose values are counts or dates
// (by the catalogue's kinds) are read back as such, so that a window can show them as the
// table shows them.
QVariant typedValue(const QString& column, const QString& text)
{
    // SQL NULL arrives as a null string and becomes a null QVariant, kept apart from an empty
    // text; valueText later writes it as an empty field.
    if (text.isNull())
        return {};
    // Catalogue names are matched in lower case; a name the catalogue lacks (index -1), such as
    // the empty column of an insert or delete, takes Kind::Area, and like every kind but Count and
    // Date keeps its text.
    const QByteArray name = column.toLower().toLatin1();
    const int at = pgmq::columnIndex(QLatin1StringView(name));
    const pgmq::Kind kind = at >= 0 ? pgmq::columns[static_cast<std::size_t>(at)].kind : pgmq::Kind::Area;
    if (kind == pgmq::Kind::Count) {
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        // A text that does not parse as a whole number, such as "12a", stays text rather than
        // becoming 0.
        return ok ? QVariant(n) : QVariant(text);
    }
    if (kind == pgmq::Kind::Date) {
        // Only ISO dates are taken: "2024-02-29" becomes a QDate, while "29/02/2024" is not valid
        // in this form and stays text.
        const QDate date = QDate::fromString(text, Qt::ISODate);
        return date.isValid() ? QVariant(date) : QVariant(text);
    }
    return text;
}

// Any code other than "I" or "D" reads as an update.
ChangeRecord::Operation operationOf(const QString& code)
{
    if (code == QLatin1String("I"))
        return ChangeRecord::Operation::Insert;
    if (code == QLatin1String("D"))
        return ChangeRecord::Operation::Delete;
    return ChangeRecord::Operation::Update;
}

QVector<ChangeRecord> read(db::Connection& connection, const QString& name, const QString& where,
                           const QVariantList& values)
{
    // Values bind to the "?" marks of `where` in order; "ORDER BY id DESC" gives newest first
    // because id follows the order in which the server wrote the records.
    db::PreparedSelect select(connection, name, selectColumns + where + QStringLiteral(" ORDER BY id DESC"),
                              columnTypes());
    QVector<ChangeRecord> records;
    select.run(values, [&] {
        // The callback runs once per row; the vector is reserved on the first one, when the row
        // count is known.
        if (records.isEmpty())
            records.reserve(select.rowCount());
        ChangeRecord r;
        r.id = select.integer(0);
        r.when = select.dateTime(1);
        r.who = select.text(2);
        r.operation = operationOf(select.text(3));
        r.rowId = select.integer(4);
        r.aps = select.text(5);
        r.inicio = select.date(6);
        r.termino = select.date(7);
        r.column = select.text(8);
        if (r.column.isNull())
            r.column = QString();
        // The before and after values take their type from the record's own column, so one
        // column's records read alike.
        r.before = typedValue(r.column, select.text(9));
        r.after = typedValue(r.column, select.text(10));
        r.situacao = select.text(11);
        records.append(r);
    });
    return records;
}

// "/" becomes the locale's separator: a short format written with "." gives "29.02.2024".
QString dateText(const QDate& date, const QLocale& locale)
{
    return LocaleDates::format(date, QStringLiteral("dd/MM/yyyy"), locale);
}

// Update leaves the switch and reaches the return below it, so every path returns a text.
QString operationText(ChangeRecord::Operation operation)
{
    switch (operation) {
    case ChangeRecord::Operation::Insert:
        return data::messages::inclusao();
    case ChangeRecord::Operation::Delete:
        return data::messages::exclusao();
    case ChangeRecord::Operation::Update:
        break;
    }
    return data::messages::alteracao();
}

// Counts are written as plain digits without csvField, so a negative count keeps its minus sign
// and gets no apostrophe; dates take the locale's form; any other value goes through csvField.
QString valueText(const QVariant& value, const QLocale& locale)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return dateText(value.toDate(), locale);
    if (value.typeId() == QMetaType::LongLong)
        return QString::number(value.toLongLong());
    return data::csvField(value.toString());
}

// Tries USER, then LOGNAME, then the password entry of the effective user, and finally the bare
// uid, such as "1000".
QString loginName()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& key : {QStringLiteral("USER"), QStringLiteral("LOGNAME")}) {
        const QString name = env.value(key);
        if (!name.isEmpty())
            return name;
    }
    // A service started without a login's environment still runs as someone.
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(geteuid());
}

} // namespace

// If no row comes back, count stays 0 and the history reads as missing.
bool ChangeHistory::isInstalled(db::Connection& connection)
{
    // information_schema lists only the tables this login may use: a history that the
    // administrator made but did not grant reads as missing, and the same command mends both.
    db::PreparedSelect select(connection, QStringLiteral("ChangeHistory"),
                              QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES"
                                             " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"),
                              {db::PreparedSelect::Type::Integer});
    qint64 count = 0;
    select.run({QStringLiteral("pgmq_historico")}, [&] { count = select.integer(0); });
    return count > 0;
}

QString ChangeHistory::personOfThisSession()
{
    // A login "x" on host "y" gives "x@y".
    return loginName() + QLatin1Char('@') + QSysInfo::machineHostName();
}

void ChangeHistory::tellWho(db::Connection& connection, const QString& person)
{
    // Cut to what the history keeps (the server would cut it too, by characters as it
    // counts them), never through a character beyond the Basic Multilingual Plane.
    QString kept = person;
    // With 201 characters, index 199 is the 200th; if it opens a surrogate pair, only 199 are kept
    // so that the pair is not split.
    if (kept.size() > PersonLength)
        kept.truncate(kept.at(PersonLength - 1).isHighSurrogate() ? PersonLength - 1 : PersonLength);
    connection.setSessionVariable(personVariable, kept);
}

QVector<ChangeRecord> ChangeHistory::forRow(db::Connection& connection, qint64 rowId)
{
    // The same statement name is used by all three readers; only the WHERE clause and its bound
    // values differ.
    return read(connection, QStringLiteral("ChangeHistory"), QStringLiteral("WHERE id_pgmq = ?"), {rowId});
}

QVector<ChangeRecord> ChangeHistory::forPeriod(db::Connection& connection, const QDate& inicio,
                                               const QDate& termino)
{
    return read(connection, QStringLiteral("ChangeHistory"),
                QStringLiteral("WHERE dt_inicio = ? AND dt_termino = ?"), {inicio, termino});
}

QVector<ChangeRecord> ChangeHistory::forArea(db::Connection& connection, const QString& aps)
{
    return read(connection, QStringLiteral("ChangeHistory"), QStringLiteral("WHERE tx_aps = ?"), {aps});
}

QString ChangeHistory::csvText(const QVector<ChangeRecord>& records, const QLocale& locale)
{
    // Every line ends in CR LF, the header and the last record included.
    QString text = data::messages::alteracoesCabecalho() + QStringLiteral("\r\n");
    for (const ChangeRecord& r : records) {
        // When nameOf gives an empty name, the raw code is written in its place.
        const QString situacao = Situacao::nameOf(r.situacao);
        // The time is cut to seconds, so the microseconds are lost. The operation text and the
        // column name go out unquoted; every other text goes through csvField.
        const QStringList fields = {dateText(r.when.date(), locale) + QLatin1Char(' ') +
                                        r.when.time().toString(QStringLiteral("HH:mm:ss")),
                                    data::csvField(r.who),
                                    operationText(r.operation),
                                    data::csvField(r.aps),
                                    dateText(r.inicio, locale),
                                    dateText(r.termino, locale),
                                    r.column,
                                    valueText(r.before, locale),
                                    valueText(r.after, locale),
                                    data::csvField(situacao.isEmpty() ? r.situacao : situacao)};
        text += fields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    return text;
}

void ChangeHistory::writeCsv(const QVector<ChangeRecord>& records, const QLocale& locale, const QString& path)
{
    // The text is built in full before the file is touched.
    data::writeCsvFile(path, csvText(records, locale));
}
