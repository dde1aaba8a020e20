/*
 * Runs against a live test database. Before each test the pgmq table is reset to two rows and
 * pgmq_historico is emptied. The test then changes rows through the program's Query, plain
 * statements, other connections or PeriodCommands, and reads back through ChangeHistory what the
 * server's triggers recorded. A shared root connection prepares the data, while the program's
 * connection has told the server a person with tellWho, which the triggers store as the author of
 * each change. line and lines flatten each ChangeRecord into one string, so most checks compare
 * lists of strings, newest first as the readers return them.
 */
#include "data/ChangeHistory.h"
#include "data/PeriodCommands.h"
#include "data/ServiceAreas.h"
#include "db/Query.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

using Op = ChangeRecord::Operation;

namespace {

// The database that every connection in these tests opens.
const QString dbName = QStringLiteral("tst_changehistory");
// The person the program's connection tells the server, expected as the author of the program's
// changes.
const QString ana = QStringLiteral("ana@mesa1");

// A record as the tests compare them: "operation column before→after who situation".
QString line(const ChangeRecord& r)
{
    // One letter per operation; anything that is neither Insert nor Delete is written as an
    // update.
    const char op = r.operation == Op::Insert ? 'I' : r.operation == Op::Delete ? 'D' : 'U';
    // Null shows as NULL and dates in ISO form, so 2024-03-31 reads the same in any locale.
    const auto value = [](const QVariant& v) {
        return v.isNull() ? QStringLiteral("NULL")
                          : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
    };
    QString text = QString(QLatin1Char(op)) + QLatin1Char(' ') + r.aps;
    // Only updates carry a column and two values. An update of nr_01 from 10 to 11 gives "U SERRA
    // nr_01 10→11 <who> C", while an insert gives just "I SERRA <who> C".
    if (r.operation == Op::Update)
        text += QLatin1Char(' ') + r.column + QLatin1Char(' ') + value(r.before) + QStringLiteral("→") +
                value(r.after);
    return text + QLatin1Char(' ') + r.who + QLatin1Char(' ') + r.situacao;
}

QStringList lines(const QVector<ChangeRecord>& records)
{
    QStringList out;
    for (const ChangeRecord& r : records)
        out << line(r);
    return out;
}

} // namespace

// The history that the triggers of the schema write, read through ChangeHistory, for every
// way a row of pgmq changes: the program's own stores, other clients, the period commands.
class TestChangeHistory : public QObject
{
    Q_OBJECT

    std::unique_ptr<db::Connection> m_root; // no person told: the account is recorded
    // A connection that has told the server a person, as the program's own does. It is used both
    // for stores and for reading the history.
    std::unique_ptr<db::Connection> m_program;
    // Id of the SERRA row, read again in init after every reset. history() reads this row's
    // records.
    qint64 m_serra = 0;

    // A root connection that tells the server `person`, as the program's does.
    static std::unique_ptr<db::Connection> connectAs(const QString& person)
    {
        auto c = testdb::connectRoot(dbName);
        ChangeHistory::tellWho(*c, person);
        // The reconnect follows tellWho here and in serverWithoutTheHistory before any statement
        // runs, so the session that makes the changes carries the person.
        c->reconnect();
        return c;
    }
    std::unique_ptr<db::Query> openAll(db::Connection& connection)
    {
        auto q = std::make_unique<db::Query>(connection);
        q->setObjectName(QStringLiteral("tblPgmq"));
        // Ordered by tx_aps, so row 0 is SERRA, which comes before VITORIA.
        q->setSql(QStringLiteral("SELECT * FROM pgmq ORDER BY tx_aps"));
        q->open();
        return q;
    }
    // Every record of the SERRA row, read through the program's connection.
    QVector<ChangeRecord> history() { return ChangeHistory::forRow(*m_program, m_serra); }

private slots:
    void initTestCase()
    {
        DB_TRY(m_root = testdb::freshDatabase(dbName));
        DB_TRY(m_program = connectAs(ana));
    }

    void init()
    {
        // Two rows in situation 'C': SERRA with nr_01 10 and VITORIA with none. Every test starts
        // from these values.
        DB_TRY(testdb::resetPgmq(*m_root, QStringLiteral(
                                              "(tx_aps, dt_inicio, dt_termino, tp_situacao, nr_01) VALUES "
                                              "('SERRA', '2024-03-01', '2024-03-31', 'C', 10),"
                                              "('VITORIA', '2024-03-01', '2024-03-31', 'C', NULL)")));
        // The triggers record the reset's own inserts too, so the history is emptied afterwards
        // and each test starts with none.
        DB_TRY(m_root->execute(QStringLiteral("TRUNCATE pgmq_historico")));
        DB_TRY(m_serra = testdb::scalar(*m_root, QStringLiteral("SELECT id FROM pgmq WHERE tx_aps = 'SERRA'"))
                             .toLongLong());
    }

    // One OK in the program that changes three fields: three records with the same time
    // and person, the values typed back; a store that changes nothing adds none.
    void programStoreRecordsEachChangedField()
    {
        // The triggers exist on the fresh database, unlike in serverWithoutTheHistory.
        QVERIFY(ChangeHistory::isInstalled(*m_program));
        std::unique_ptr<db::Query> q;
        DB_TRY(q = openAll(*m_program));
        DB_TRY(q->moveTo(0));
        DB_TRY(q->edit());
        DB_TRY(q->setFieldValue(QStringLiteral("nr_01"), 11));
        DB_TRY(q->setFieldValue(QStringLiteral("nr_02_a"), 4));
        DB_TRY(q->setFieldValue(QStringLiteral("dt_termino"), QDate(2024, 4, 1)));
        DB_TRY(q->post());
        // Setting nr_01 to the value it already holds and posting must add no record.
        DB_TRY(q->edit());
        DB_TRY(q->setFieldValue(QStringLiteral("nr_01"), 11));
        DB_TRY(q->post());

        QVector<ChangeRecord> records;
        DB_TRY(records = history());
        // Newest first by id. The triggers therefore wrote dt_termino, nr_01 and nr_02_a in that
        // order, which is not the order the fields were set.
        QCOMPARE(lines(records), QStringList({"U SERRA nr_02_a NULL→4 ana@mesa1 C",
                                              "U SERRA nr_01 10→11 ana@mesa1 C",
                                              "U SERRA dt_termino 2024-03-31→2024-04-01 ana@mesa1 C"}));
        // The first and last records share one time because they come from a single store.
        QCOMPARE(records[0].when, records[2].when);
        QVERIFY(records[0].id > records[1].id);
        // Values come back typed by their column, an integer as LongLong and a date as QDate,
        // rather than as strings.
        QCOMPARE(records[1].before.typeId(), QMetaType::LongLong);
        QCOMPARE(records[2].after.typeId(), QMetaType::QDate);
        QCOMPARE(records[0].rowId, m_serra);
        // termino holds the row's new end date, which is why forPeriod below finds these records
        // under the new dates only.
        QCOMPARE(records[0].termino, QDate(2024, 4, 1));
        // Recorded within a minute of now, which assumes the server's clock and this machine's
        // agree.
        QVERIFY(qAbs(records[0].when.secsTo(QDateTime::currentDateTime())) < 60);
        // The other readers find the same records: the period's under its new dates.
        QCOMPARE(lines(ChangeHistory::forArea(*m_program, QStringLiteral("SERRA"))), lines(records));
        QCOMPARE(lines(ChangeHistory::forPeriod(*m_program, QDate(2024, 3, 1), QDate(2024, 4, 1))),
                 lines(records));
        // The old period, ending on 31 March, no longer matches.
        QVERIFY(ChangeHistory::forPeriod(*m_program, QDate(2024, 3, 1), QDate(2024, 3, 31)).isEmpty());
    }

    // Who is recorded: the person a connection told the server, or the server account of
    // a client that told none (or an empty one).
    void whoMadeTheChange_data()
    {
        QTest::addColumn<QString>("person"); // told through tellWho; none when null
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("expected");
        // clang-format off
        QTest::newRow("another copy") << "bruno@mesa2" << "UPDATE pgmq SET nr_01 = 12 WHERE tx_aps = 'SERRA'"
            << QStringList{"U SERRA nr_01 10→12 bruno@mesa2 C"};
        // A null person connects without tellWho, and the server account root@localhost is
        // recorded.
        QTest::newRow("plain client") << QString() << "UPDATE pgmq SET nr_01 = NULL, tp_situacao = 'A' WHERE tx_aps = 'SERRA'"
            << QStringList{"U SERRA tp_situacao C→A root@localhost C", "U SERRA nr_01 10→NULL root@localhost C"};
        // An empty person falls back to the account, just as no person does.
        QTest::newRow("empty person") << "" << "UPDATE pgmq SET nr_prazo = 3 WHERE tx_aps = 'SERRA'"
            << QStringList{"U SERRA nr_prazo NULL→3 root@localhost C"};
        QTest::newRow("delete") << "bruno@mesa2" << "DELETE FROM pgmq WHERE tx_aps = 'SERRA'"
            << QStringList{"D SERRA bruno@mesa2 C"};
        // Writing values equal to those already held records nothing, even with id in the SET
        // list.
        QTest::newRow("nothing changed") << "bruno@mesa2" << "UPDATE pgmq SET nr_01 = 10, id = id WHERE tx_aps = 'SERRA'" << QStringList();
        // clang-format on
    }

    void whoMadeTheChange()
    {
        QFETCH(QString, person);
        QFETCH(QString, statement);
        QFETCH(QStringList, expected);
        std::unique_ptr<db::Connection> c;
        // isNull, not isEmpty, separates the client that told no person from the one that told an
        // empty one.
        DB_TRY(c = person.isNull() ? testdb::connectRoot(dbName) : connectAs(person));
        DB_TRY(c->execute(statement));
        QStringList got;
        DB_TRY(got = lines(history()));
        // Reversed to oldest first, the order in which the expected rows are listed.
        std::reverse(got.begin(), got.end());
        QCOMPARE(got, expected);
    }

    // Creating a period records each of its twenty rows; closing it records C→E on every
    // row, made while open; a change after that is marked as made after the close.
    void createAndClosePeriod()
    {
        ScriptedPrompter prompter;
        db::Query query(*m_program);
        query.setObjectName(QStringLiteral("tblPgmq"));
        // The Brazilian locale matches the dd/MM/yyyy text that the period input carries alongside
        // its dates.
        PeriodCommands commands(query, prompter, QLocale(QLocale::Portuguese, QLocale::Brazil));
        const QDate inicio(2024, 5, 1), termino(2024, 5, 31);
        const auto text = [](QDate d) { return d.toString(QStringLiteral("dd/MM/yyyy")); };
        const PeriodInput may{text(inicio), inicio, text(termino), termino};
        // The scripted true is the answer the command's question receives.
        prompter.setNextAnswers({true});
        QCOMPARE(commands.create(may, ServiceAreas::comboItems()), PeriodCommands::Result::Done);
        QVector<ChangeRecord> records;
        DB_TRY(records = ChangeHistory::forPeriod(*m_program, inicio, termino));
        // One insert per service area, twenty in all.
        QCOMPARE(records.size(), 20);
        QStringList areas;
        for (const ChangeRecord& r : records) {
            QCOMPARE(line(r), QStringLiteral("I %1 ana@mesa1 C").arg(r.aps));
            QVERIFY(r.column.isEmpty() && r.before.isNull() && r.after.isNull());
            areas << r.aps;
        }
        areas.sort();
        // The areas are compared with comboItems after its first entry, hence mid(1), once both
        // are sorted.
        QCOMPARE(areas, ServiceAreas::comboItems().mid(1));

        prompter.setNextAnswers({true});
        QCOMPARE(commands.closePeriod(), PeriodCommands::Result::Done);
        DB_TRY(records = ChangeHistory::forPeriod(*m_program, inicio, termino));
        // Closing adds one update per row, twenty more records.
        QCOMPARE(records.size(), 40);
        // The twenty newest are the closing updates, recorded with the situation still 'C', so
        // none counts as made after the close.
        for (const ChangeRecord& r : records.mid(0, 20)) {
            QCOMPARE(line(r), QStringLiteral("U %1 tp_situacao C→E ana@mesa1 C").arg(r.aps));
            QVERIFY(!r.afterClose());
        }
        DB_TRY(m_program->execute(QStringLiteral(
            "UPDATE pgmq SET nr_01 = 1 WHERE tx_aps = 'COLATINA' AND dt_inicio = '2024-05-01'")));
        DB_TRY(records = ChangeHistory::forPeriod(*m_program, inicio, termino));
        // The newest record was made once the row was 'E', so its situacao is E and afterClose is
        // true.
        QCOMPARE(line(records.first()), QStringLiteral("U COLATINA nr_01 NULL→1 ana@mesa1 E"));
        QVERIFY(records.first().afterClose());
    }

    // The server refused the program's store (another copy changed the field meanwhile):
    // the history holds the other copy's change alone.
    void refusedStoreLeavesNoRecord()
    {
        std::unique_ptr<db::Query> q;
        DB_TRY(q = openAll(*m_program));
        DB_TRY(q->moveTo(0));
        DB_TRY(q->edit());
        DB_TRY(q->setFieldValue(QStringLiteral("nr_01"), 11));
        std::unique_ptr<db::Connection> other;
        DB_TRY(other = connectAs(QStringLiteral("bruno@mesa2")));
        // The query still holds SERRA with nr_01 10 while another session changes it to 20 behind
        // it.
        DB_TRY(other->execute(QStringLiteral("UPDATE pgmq SET nr_01 = 20 WHERE tx_aps = 'SERRA'")));
        // The program's post must fail, so the history can hold only the other session's change.
        QVERIFY(testdb::errorOf([&] { q->post(); }));
        QCOMPARE(lines(history()), QStringList{"U SERRA nr_01 10→20 bruno@mesa2 C"});
    }

    // The server dropped the program's connection; the reconnected session tells the
    // server who works again.
    void personAfterReconnect()
    {
        auto c = connectAs(QStringLiteral("carla@mesa3"));
        // The server's id for this session, used to kill it from root and then to tell the new
        // session apart.
        const qint64 id = testdb::scalar(*c, QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
        DB_TRY(m_root->execute(QStringLiteral("KILL CONNECTION %1").arg(id)));
        // After the kill, the old session fails as ConnectionLost.
        DB_EXPECT_ERROR_KIND(c->execute(QStringLiteral("SELECT 1")), AppError::Kind::ConnectionLost);
        DB_TRY(c->reconnect());
        QVERIFY(testdb::scalar(*c, QStringLiteral("SELECT CONNECTION_ID()")).toLongLong() != id);
        DB_TRY(c->execute(QStringLiteral("UPDATE pgmq SET nr_01 = 13 WHERE tx_aps = 'SERRA'")));
        // The change is still attributed to the person told before the drop.
        QCOMPARE(lines(history()), QStringList{"U SERRA nr_01 10→13 carla@mesa3 C"});
    }

    // A person's name is outside input: whatever it holds is recorded as it is and does
    // nothing else; a name longer than the history keeps is cut, never refused.
    void hostilePersonIsStoredVerbatim_data()
    {
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("recorded");
        const QString hostile = QStringLiteral("o'brien\\\"x'; DROP TABLE pgmq; -- @máquina ✓ 😀");
        // 199 letters followed by a character outside the BMP. The expected record keeps exactly
        // the 199 letters, dropping the emoji and the tail whole rather than half a character.
        const QString longName = QStringLiteral("z").repeated(199) + QStringLiteral("😀tail");
        QTest::newRow("quotes and a statement") << hostile << hostile;
        QTest::newRow("longer than kept") << longName << QStringLiteral("z").repeated(199);
    }

    void hostilePersonIsStoredVerbatim()
    {
        QFETCH(QString, person);
        QFETCH(QString, recorded);
        std::unique_ptr<db::Connection> c;
        DB_TRY(c = connectAs(person));
        DB_TRY(c->execute(QStringLiteral("UPDATE pgmq SET nr_01 = 14 WHERE tx_aps = 'SERRA'")));
        QVector<ChangeRecord> records;
        DB_TRY(records = history());
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0].who, recorded);
        // Both rows remain: the statement inside the name never ran.
        QCOMPARE(testdb::scalar(*m_root, QStringLiteral("SELECT COUNT(*) FROM pgmq")).toInt(), 2);
    }

    void personOfThisSession()
    {
        const QString person = ChangeHistory::personOfThisSession();
        // The person is a user name, an '@' and this machine's host name, and the user part must
        // not be empty.
        QVERIFY2(person.endsWith(QLatin1Char('@') + QSysInfo::machineHostName()), qPrintable(person));
        QVERIFY(person.indexOf(QLatin1Char('@')) > 0);
    }

    // A server where the history's step was never applied: the program says so and its
    // stores work as before.
    void serverWithoutTheHistory()
    {
        const QString old = QStringLiteral("tst_changehistory_old");
        QTemporaryDir steps;
        // Only the first two schema steps are copied, from the source tree named by
        // TRAMELIA_SOURCE_DIR, so the database lacks the history's step.
        for (const QString& step : {QStringLiteral("001-pgmq.sql"), QStringLiteral("002-historico-index.sql")})
            QVERIFY(QFile::copy(qEnvironmentVariable("TRAMELIA_SOURCE_DIR") + QStringLiteral("/sql/") + step,
                                steps.filePath(step)));
        // Removes any database left by an earlier run, so the schema is applied to a new one.
        DB_TRY(m_root->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(old)));
        DB_TRY(testdb::applySchema(old, {QStringLiteral("--passos"), steps.path(), QStringLiteral("--opcoes"),
                                         testdb::serverDir() + QStringLiteral("/root.cnf")}));
        auto c = testdb::connectRoot(old);
        ChangeHistory::tellWho(*c, ana);
        DB_TRY(c->reconnect());
        QVERIFY(!ChangeHistory::isInstalled(*c));
        DB_TRY(c->execute(QStringLiteral(
            "INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino) VALUES ('SERRA', '2024-03-01', '2024-03-31')")));
        std::unique_ptr<db::Query> q;
        DB_TRY(q = openAll(*c));
        // The table holds a single row, so the query is already on it without moveTo.
        DB_TRY(q->edit());
        DB_TRY(q->setFieldValue(QStringLiteral("nr_01"), 5));
        DB_TRY(q->post());
        QCOMPARE(testdb::scalar(*c, QStringLiteral("SELECT nr_01 FROM pgmq")).toInt(), 5);
        // Dropped at the end; if a check fails first, the next run's DROP IF EXISTS removes it.
        DB_TRY(m_root->execute(QStringLiteral("DROP DATABASE %1").arg(old)));
    }

    // The CSV of a few records, one of each kind, with texts a spreadsheet would run.
    void csv()
    {
        // Fixed values, so the CSV can be compared with exact text.
        ChangeRecord insert{.id = 1,
                            .when = QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7)),
                            .who = QStringLiteral("ana@mesa1"),
                            .operation = Op::Insert,
                            .rowId = 7,
                            .aps = QStringLiteral("SERRA"),
                            .inicio = QDate(2024, 3, 1),
                            .termino = QDate(2024, 3, 31),
                            .column = {},
                            .before = {},
                            .after = {},
                            .situacao = QStringLiteral("C")};
        ChangeRecord number = insert;
        number.operation = Op::Update;
        // A name starting with '=' would run as a formula in a spreadsheet. The expected text
        // shows it with an apostrophe in front, quoted, and with its inner quotes doubled.
        number.who = QStringLiteral("=HYPERLINK(\"x\";1)");
        number.column = QStringLiteral("nr_01");
        number.before = QVariant();
        // The negative number is written as -3, while the text "-SERRA;NOVA" below gets an
        // apostrophe and quotes: only texts are guarded.
        number.after = qlonglong(-3);
        ChangeRecord date = number;
        date.who = QStringLiteral("root@localhost");
        date.column = QStringLiteral("dt_termino");
        date.before = QDate(2024, 3, 31);
        date.after = QDate(2024, 4, 1);
        date.situacao = QStringLiteral("E");
        ChangeRecord text = date;
        text.column = QStringLiteral("tx_aps");
        text.before = QStringLiteral("SERRA");
        text.after = QStringLiteral("-SERRA;NOVA");
        text.operation = Op::Update;
        ChangeRecord gone = insert;
        gone.operation = Op::Delete;
        // Fields are separated by semicolons, lines end in CRLF and dates use dd/MM/yyyy.
        // Operations and situations are spelled out (C as Coletando, E as Encerrado), and a null
        // value is an empty field.
        const QString expected = QStringLiteral(
            "Data e hora;Quem;Operação;APS;Início;Término;Campo;Antes;Depois;Situação\r\n"
            "01/03/2024 09:05:07;ana@mesa1;Inclusão;SERRA;01/03/2024;31/03/2024;;;;Coletando\r\n"
            "01/03/2024 09:05:07;\"'=HYPERLINK(\"\"x\"\";1)\";Alteração;SERRA;01/03/2024;31/03/2024;nr_01;;-3;Coletando\r\n"
            "01/03/2024 09:05:07;root@localhost;Alteração;SERRA;01/03/2024;31/03/2024;dt_termino;31/03/2024;01/04/2024;Encerrado\r\n"
            "01/03/2024 09:05:07;root@localhost;Alteração;SERRA;01/03/2024;31/03/2024;tx_aps;SERRA;\"'-SERRA;NOVA\";Encerrado\r\n"
            "01/03/2024 09:05:07;ana@mesa1;Exclusão;SERRA;01/03/2024;31/03/2024;;;;Coletando\r\n");
        const QVector<ChangeRecord> records = {insert, number, date, text, gone};
        const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
        QCOMPARE(ChangeHistory::csvText(records, brazil), expected);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("alteracoes.csv"));
        DB_TRY(ChangeHistory::writeCsv(records, brazil, path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file holds the same text in UTF-8, preceded by a byte-order mark.
        QCOMPARE(f.readAll(), QByteArrayLiteral("\xEF\xBB\xBF") + expected.toUtf8());
    }

    // What the server recorded comes out in the CSV, newest first.
    void csvOfTheServersRecords()
    {
        DB_TRY(m_program->execute(QStringLiteral("UPDATE pgmq SET nr_01 = 15, tp_situacao = 'E' WHERE tx_aps = 'SERRA'")));
        QVector<ChangeRecord> records;
        DB_TRY(records = history());
        const QString text = ChangeHistory::csvText(records, QLocale(QLocale::Portuguese, QLocale::Brazil));
        const QStringList rows = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // A header and two records, one per changed column.
        QCOMPARE(rows.size(), 3);
        QVERIFY2(rows[1].endsWith(QStringLiteral(";ana@mesa1;Alteração;SERRA;01/03/2024;31/03/2024;nr_01;10;15;Coletando")),
                 qPrintable(rows[1]));
        QVERIFY2(rows[2].endsWith(QStringLiteral(";tp_situacao;C;E;Coletando")), qPrintable(rows[2]));
        // The first 19 characters are the timestamp of the newest record.
        QCOMPARE(rows[1].left(19), records[0].when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    }
};

QTEST_GUILESS_MAIN(TestChangeHistory)
#include "TestChangeHistory.moc"
