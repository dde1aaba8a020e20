/*
 * Drives PeriodCommands' select, create, closePeriod and refresh against a live database server,
 * with a ScriptedPrompter that records every Inform and Ask call and answers the Asks from a queue
 * each test sets. The commands work through m_conn and the db::Query named tblPgmq. m_other is a
 * second session on the same database: it checks what the server holds and plays another copy of
 * the program by holding uncommitted rows, killing m_conn's session and racing for the same
 * period. init runs before each test, so each test starts from a reset pgmq table, a new closed
 * query and an empty prompter log. Each test checks the command's Result, the exact prompts in
 * order, the query's rows and state, and counts read on the server.
 */
#include "data/PeriodCommands.h"
#include "data/ServiceAreas.h"
#include "db/Query.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestDb.h"

#include <QScopeGuard>
#include <QTest>
#include <thread>

using Call = ScriptedPrompter::Call;
using Kind = ScriptedPrompter::Kind;
using Result = PeriodCommands::Result;

namespace {

// Builds the input as the period fields would hand it over: each date with its dd/MM/yyyy text,
// and empty text for an invalid date, so period({}, jan31) models a blank start field.
PeriodInput period(QDate start, QDate end)
{
    const auto text = [](QDate d) {
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };
    return {text(start), start, text(end), end};
}

// Expected prompt texts, compared exactly with the prompter's log, so any change of wording in
// PeriodCommands must be made here too.
const QString semRegistros = QStringLiteral("Não existem registros para o período selecionado");
const QString askCriar = QStringLiteral("Deseja CRIAR um novo período de coleta?");
const QString askEncerrar = QStringLiteral("Deseja ENCERRAR este período de coleta?");

} // namespace

// The period commands against the real server, driven as the main window drives them.
class TestPeriodCommands : public QObject
{
    Q_OBJECT

    const QString m_db = QStringLiteral("tst_periodcommands");
    // m_conn is the session the commands use; m_other connects separately to the same database, so
    // its reads and its locks are those of another client.
    std::unique_ptr<db::Connection> m_conn, m_other;
    std::unique_ptr<db::Query> m_query;
    ScriptedPrompter m_prompter;
    // 2024 is a leap year, so feb29 is a valid date and the real end of February.
    const QDate jan1{2024, 1, 1}, jan31{2024, 1, 31}, feb29{2024, 2, 29};

    // A new PeriodCommands per call over the same query and prompter, so whatever must last from
    // one command to the next lives in m_query or in the prompter. The pt_BR locale fixes the date
    // format of the statements.
    PeriodCommands commands()
    {
        return {*m_query, m_prompter, QLocale(QLocale::Portuguese, QLocale::Brazil)};
    }
    // Reads through m_other, not m_conn, so a count shows what another client of the server sees.
    QVariant server(const QString& sql) { return testdb::scalar(*m_other, sql); }
    // The INSERT statements that the program's own session has sent so far.
    qlonglong insertsSent()
    {
        // COM_INSERT in SESSION_STATUS counts the INSERT statements of m_conn's own session only;
        // the SELECT that reads it does not add to it, so two readings with no insert between them
        // are equal.
        return testdb::scalar(*m_conn,
                              QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                                             "WHERE VARIABLE_NAME = 'COM_INSERT'"))
            .toLongLong();
    }

private slots:
    void initTestCase()
    {
        // One fresh database for the whole test case; m_other is opened on it as root.
        DB_TRY(m_conn = testdb::freshDatabase(m_db));
        DB_TRY(m_other = testdb::connectRoot(m_db));
    }

    void init()
    {
        // The refuse_one trigger is dropped here because aRefusedRowLeavesNoHalfPeriod drops it
        // only if it gets that far; left behind, it would refuse every later creation.
        DB_TRY(testdb::resetPgmq(*m_conn));
        DB_TRY(m_conn->execute(QStringLiteral("DROP TRIGGER IF EXISTS refuse_one")));
        // A new query per test, so no test inherits an open selection; the object name is the
        // prefix of the closed-query message checked in
        // closingOrRefreshingWithNothingSelectedFails.
        m_query = std::make_unique<db::Query>(*m_conn);
        m_query->setObjectName(QStringLiteral("tblPgmq"));
        m_prompter.clear();
    }

    void selectionStatement_data()
    {
        // Each row gives a locale and the statement selectionStatement must return for 5 January
        // to 29 February 2024: the separator follows the locale ('/', '.', '-') while the order
        // stays year, month, day. The text is compared character for character, spacing included.
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("statement");
        // clang-format off
        QTest::newRow("pt_BR") << QLocale(QLocale::Portuguese, QLocale::Brazil)
            << "select * from pgmq where dt_inicio = '2024/01/05'and dt_termino = '2024/02/29' order by tx_aps";
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany)
            << "select * from pgmq where dt_inicio = '2024.01.05'and dt_termino = '2024.02.29' order by tx_aps";
        QTest::newRow("sv_SE") << QLocale(QLocale::Swedish, QLocale::Sweden)
            << "select * from pgmq where dt_inicio = '2024-01-05'and dt_termino = '2024-02-29' order by tx_aps";
        // clang-format on
    }

    void selectionStatement()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, statement);
        // Checked first as text, then sent to the server: opening it shows the server reads the
        // date with each separator.
        QCOMPARE(PeriodCommands::selectionStatement(QDate(2024, 1, 5), feb29, locale, *m_conn), statement);
        // Whatever the separator, the server reads the date.
        m_query->setSql(PeriodCommands::selectionStatement(QDate(2024, 1, 5), feb29, locale, *m_conn));
        DB_TRY(m_query->open());
    }

    // Periods that share one date with the selected one, or lie inside it, are other periods.
    void selectsExactDatesNeverByOverlap_data()
    {
        // The rows below hold periods that share a start or an end with January or lie inside it;
        // each names the areas its exact dates must select, and no others.
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QStringList>("areas");
        // clang-format off
        QTest::newRow("January")               << jan1              << jan31             << QStringList{"A", "B"};
        QTest::newRow("same end, later start") << QDate(2024, 1, 15) << jan31             << QStringList{"E"};
        QTest::newRow("same start, later end") << jan1              << feb29             << QStringList{"C"};
        QTest::newRow("same end, earlier start") << QDate(2023, 12, 15) << jan31          << QStringList{"D"};
        QTest::newRow("inside January")        << QDate(2024, 1, 10) << QDate(2024, 1, 20) << QStringList{"F"};
        QTest::newRow("same start, earlier end") << jan1            << QDate(2024, 1, 15) << QStringList{"G"};
        // clang-format on
    }

    void selectsExactDatesNeverByOverlap()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QStringList, areas);
        // B is inserted before A, so the expected A, B order shows the selection is sorted by
        // tx_aps, not by insertion.
        DB_TRY(
            m_conn->execute(QStringLiteral("INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino) VALUES "
                                           "('B','2024-01-01','2024-01-31'),('A','2024-01-01','2024-01-31'),"
                                           "('C','2024-01-01','2024-02-29'),('D','2023-12-15','2024-01-31'),"
                                           "('E','2024-01-15','2024-01-31'),('F','2024-01-10','2024-01-20'),"
                                           "('G','2024-01-01','2024-01-15')")));
        // A selection that finds rows returns Done and prompts nothing.
        QCOMPARE(commands().select(period(start, end)), Result::Done);
        QStringList selected;
        // first() then next() until atEnd() visits every selected row in the query's order.
        DB_TRY(m_query->first());
        for (; !m_query->atEnd(); m_query->next())
            selected << m_query->asText(QStringLiteral("tx_aps"));
        QCOMPARE(selected, areas);
        QVERIFY(m_prompter.calls().isEmpty());
    }

    void noPeriodWithTheseExactDates()
    {
        DB_TRY(m_conn->execute(QStringLiteral("INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino) VALUES "
                                              "('A','2024-01-01','2024-01-31')")));
        // 2 to 31 January lies inside A's period but matches no row exactly; select still returns
        // Done, leaves the query open and empty, and shows the no-records message once.
        QCOMPARE(commands().select(period(QDate(2024, 1, 2), jan31)), Result::Done);
        QCOMPARE(m_query->recordCount(), 0);
        QVERIFY(m_query->isOpen());
        QCOMPARE(m_prompter.calls(), QList<Call>({{Kind::Inform, semRegistros}}));
    }

    void missingDatesStopBeforeAnythingIsRead()
    {
        // Each missing date has its own message and Result, the start checked before the end.
        QCOMPARE(commands().select(period({}, jan31)), Result::MissingStart);
        QCOMPARE(commands().select(period(jan1, {})), Result::MissingEnd);
        m_prompter.setNextAnswers({true});
        // create asks first and checks the dates only after the yes, so the Ask comes before the
        // missing-start message; with both dates blank only the start is reported.
        QCOMPARE(commands().create(period({}, {}), ServiceAreas::comboItems()), Result::MissingStart);
        QCOMPARE(m_prompter.calls(),
                 QList<Call>({{Kind::Inform, QStringLiteral("Informe a Data de Início")},
                              {Kind::Inform, QStringLiteral("Informe a Data de Término")},
                              {Kind::Ask, askCriar},
                              {Kind::Inform, QStringLiteral("Informe a Data de Início")}}));
        // None of the three calls opened the query or wrote a row.
        QVERIFY(!m_query->isOpen());
        QCOMPARE(server("select count(*) from pgmq").toInt(), 0);
    }

    void createsTwentyRowsInNameOrder()
    {
        // Taken before creating, so the later comparison shows the rows went in through m_conn's
        // own session.
        const qlonglong insertsBefore = insertsSent();
        m_prompter.setNextAnswers({true});
        QCOMPARE(commands().create(period(jan1, jan31), ServiceAreas::comboItems()), Result::Done);
        // create reads the period first and finds it empty, which shows the no-records message,
        // and only then writes the rows.
        QCOMPARE(m_prompter.calls(), QList<Call>({{Kind::Ask, askCriar}, {Kind::Inform, semRegistros}}));
        // One row per area: comboItems() without its first entry, as the name comparison below
        // checks in order.
        QCOMPARE(m_query->recordCount(), 20);
        QVERIFY(insertsSent() > insertsBefore);
        QStringList names;
        DB_TRY(m_query->first());
        for (; !m_query->atEnd(); m_query->next()) {
            names << m_query->asText(QStringLiteral("tx_aps"));
            // Each new row starts with one subscriber, tp_situacao 'C' and the period's dates; the
            // figure columns stay null, checked here for nr_01 and nr_10_c and on the server for
            // nr_02_a and nr_prazo.
            QCOMPARE(m_query->asInteger(QStringLiteral("nr_assinantes")), 1);
            QCOMPARE(m_query->asText(QStringLiteral("tp_situacao")), QStringLiteral("C"));
            QCOMPARE(m_query->asDateTime(QStringLiteral("dt_inicio")).date(), jan1);
            QCOMPARE(m_query->asDateTime(QStringLiteral("dt_termino")).date(), jan31);
            QVERIFY(m_query->fieldValue(QStringLiteral("nr_01")).isNull());
            QVERIFY(m_query->fieldValue(QStringLiteral("nr_10_c")).isNull());
        }
        QCOMPARE(names, ServiceAreas::comboItems().mid(1));
        QCOMPARE(server("select count(*) from pgmq where nr_02_a is null and nr_prazo is null").toInt(), 20);

        // Again for the same dates: refused before anything is sent to be written (the
        // table's unique key would refuse the rows too, with the same message).
        m_prompter.clear();
        // A second creation of the same dates, answered yes.
        m_prompter.setNextAnswers({true});
        const qlonglong insertsAfterCreation = insertsSent();
        // The table's next auto-increment value: an INSERT refused by the unique key can still use
        // up values, so an unchanged value, like the unchanged COM_INSERT count, shows no insert
        // was tried.
        const QVariant nextKey = server(QStringLiteral(
            "SELECT AUTO_INCREMENT FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
            "AND TABLE_NAME = 'pgmq'"));
        // Stopped with the already-created message after the Ask, and the twenty rows untouched.
        QCOMPARE(commands().create(period(jan1, jan31), ServiceAreas::comboItems()), Result::Stopped);
        QCOMPARE(m_prompter.calls(),
                 QList<Call>({{Kind::Ask, askCriar},
                              {Kind::Inform, QStringLiteral("Esse período de coleta já está criado")}}));
        QCOMPARE(insertsSent(), insertsAfterCreation);
        QCOMPARE(server(QStringLiteral("SELECT AUTO_INCREMENT FROM information_schema.TABLES WHERE "
                                       "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'pgmq'")),
                 nextKey);
        QCOMPARE(server("select count(*) from pgmq").toInt(), 20);
    }

    // The new rows are read back with their keys: each can be typed into at once.
    void createdRowsCanBeEditedAtOnce()
    {
        // Keys used up before, so that the new ones do not start at 1.
        DB_TRY(m_other->execute(QStringLiteral("INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino) VALUES "
                                               "('X','2020-01-01','2020-01-31')")));
        // Insert then delete on the other session, so the auto-increment has moved past the first
        // key and the new keys cannot be assumed to start at 1.
        DB_TRY(m_other->execute(QStringLiteral("DELETE FROM pgmq")));
        m_prompter.setNextAnswers({true});
        QCOMPARE(commands().create(period(jan1, jan31), ServiceAreas::comboItems()), Result::Done);
        DB_TRY(m_query->first());
        // Edits and posts each row in turn with its position n; post needs the row's real key, so
        // a row read back without it would fail or change another row.
        for (int n = 0; !m_query->atEnd(); ++n) {
            DB_TRY(m_query->edit());
            DB_TRY(m_query->setFieldValue(QStringLiteral("nr_01"), n));
            DB_TRY(m_query->post());
            DB_TRY(m_query->next());
        }
        // All twenty posts reached the server.
        QCOMPARE(server("select count(*) from pgmq where nr_01 is not null").toInt(), 20);
        // Area-name order, as read: the first name got 0, the last 19.
        QCOMPARE(server("select group_concat(nr_01 order by tx_aps) from pgmq").toString(),
                 QStringLiteral("0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19"));
    }

    void endBeforeStartIsAccepted()
    {
        m_prompter.setNextAnswers({true});
        // create does not compare the two dates: the reversed period is stored as typed, twenty
        // rows starting 31 January and ending 1 January.
        QCOMPARE(commands().create(period(jan31, jan1), ServiceAreas::comboItems()), Result::Done);
        QCOMPARE(server("select count(*) from pgmq where dt_inicio='2024-01-31' and dt_termino='2024-01-01'")
                     .toInt(),
                 20);
    }

    void naoEndsSilently()
    {
        // Two "no" answers, one for each command's Ask.
        m_prompter.setNextAnswers({false, false});
        QCOMPARE(commands().create(period(jan1, jan31), ServiceAreas::comboItems()), Result::Stopped);
        QCOMPARE(commands().closePeriod(), Result::Stopped);
        // Each command stops at its own question: no further message, no read, no write;
        // closePeriod asks before it touches the closed query.
        QCOMPARE(m_prompter.calls(), QList<Call>({{Kind::Ask, askCriar}, {Kind::Ask, askEncerrar}}));
        QVERIFY(!m_query->isOpen());
        QCOMPARE(server("select count(*) from pgmq").toInt(), 0);
    }

    void closingWalksEveryRowOfTheSelection()
    {
        // Three January rows with states 'C', 'A' and NULL, and one February row outside the
        // selection.
        DB_TRY(m_conn->execute(
            QStringLiteral("INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, tp_situacao) VALUES "
                           "('A','2024-01-01','2024-01-31','C'),('B','2024-01-01','2024-01-31','A'),"
                           "('C','2024-01-01','2024-01-31',NULL),('D','2024-02-01','2024-02-29','C')")));
        DB_TRY(commands().select(period(jan1, jan31)));
        m_prompter.setNextAnswers({true});
        // Every selected row becomes 'E' whatever its state was, while D, outside the selection,
        // keeps 'C': by tx_aps that is "EEEC". The query's current row shows the new state too.
        QCOMPARE(commands().closePeriod(), Result::Done);
        QCOMPARE(server("select group_concat(tp_situacao order by tx_aps separator '') from pgmq").toString(),
                 QStringLiteral("EEEC"));
        QCOMPARE(m_query->asText(QStringLiteral("tp_situacao")), QStringLiteral("E"));

        // An empty selection: asked, then nothing changes.
        DB_TRY(commands().select(period(QDate(2020, 1, 1), QDate(2020, 1, 2))));
        m_prompter.setNextAnswers({true});
        // Closing an empty selection still asks and returns Done; the closed rows stay the three
        // from before.
        QCOMPARE(commands().closePeriod(), Result::Done);
        QCOMPARE(server("select count(*) from pgmq where tp_situacao='E'").toInt(), 3);
    }

    // One row refused halfway: none is closed, the grid shows the server's rows, and the
    // user is told why; closing again once the refusal is gone closes them all.
    void aRefusedRowLeavesNoRowClosed()
    {
        m_prompter.setNextAnswers({true});
        // Twenty open January rows, state 'C'.
        QCOMPARE(commands().create(period(jan1, jan31), ServiceAreas::comboItems()), Result::Done);
        // The trigger refuses only PARANAVAI's change to 'E', so the close fails partway through
        // the rows and must undo those before it.
        DB_TRY(
            m_conn->execute(QStringLiteral("CREATE TRIGGER refuse_close BEFORE UPDATE ON pgmq FOR EACH ROW "
                                           "IF NEW.tx_aps = 'PARANAVAI' AND NEW.tp_situacao = 'E' THEN "
                                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'; END IF")));
        // Drops the trigger if a check below fails and leaves the test early; init drops only
        // refuse_one, so refuse_close would otherwise stay and refuse later closes. After the
        // explicit drop further down, IF EXISTS makes the guard do nothing.
        const auto dropTrigger = qScopeGuard(
            [this] { DB_TRY(m_conn->execute(QStringLiteral("DROP TRIGGER IF EXISTS refuse_close"))); });
        m_prompter.setNextAnswers({true});
        // The server's message reaches the AppError text.
        DB_EXPECT_ERROR_CONTAINING(commands().closePeriod(), QStringLiteral("recusado"));
        // No row closed on the server; the query is back in Browse with twenty rows, each 'C', as
        // the server holds them rather than as the failed close had set them.
        QCOMPARE(server("select count(*) from pgmq where tp_situacao = 'E'").toInt(), 0);
        QCOMPARE(m_query->recordCount(), 20);
        QCOMPARE(m_query->state(), db::Query::State::Browse);
        for (int row = 0; row < m_query->rowCount(); ++row)
            QCOMPARE(m_query->value(row, m_query->columnIndex(QStringLiteral("tp_situacao"))).toString(),
                     QStringLiteral("C"));

        DB_TRY(m_conn->execute(QStringLiteral("DROP TRIGGER refuse_close")));
        m_prompter.setNextAnswers({true});
        // With the trigger gone the same command closes all twenty, so the failure left nothing
        // that blocks a retry.
        QCOMPARE(commands().closePeriod(), Result::Done);
        QCOMPARE(server("select count(*) from pgmq where tp_situacao = 'E'").toInt(), 20);
    }

    void closingOrRefreshingWithNothingSelectedFails()
    {
        // The message starts with the query's object name set in init.
        const QString closed =
            QStringLiteral("tblPgmq: Não é possível realizar esta operação em um arquivo fechado");
        // Answered yes: closePeriod asks first and only then fails on the closed query; refresh
        // asks nothing and fails with the Closed kind.
        m_prompter.setNextAnswers({true});
        DB_EXPECT_ERROR(commands().closePeriod(), closed);
        DB_EXPECT_ERROR_KIND(commands().refresh(), AppError::Kind::Closed);
    }

    void aRefusedRowLeavesNoHalfPeriod()
    {
        // Refuses one area's row only; the checks below show none of the other rows is kept.
        DB_TRY(m_conn->execute(QStringLiteral("CREATE TRIGGER refuse_one BEFORE INSERT ON pgmq FOR EACH ROW "
                                              "IF NEW.tx_aps = 'PARAIBA DO SUL' THEN SIGNAL SQLSTATE '45000' "
                                              "SET MESSAGE_TEXT = 'recusado'; END IF")));
        m_prompter.setNextAnswers({true});
        DB_EXPECT_ERROR_CONTAINING(commands().create(period(jan1, jan31), ServiceAreas::comboItems()),
                                   QStringLiteral("recusado"));
        // No row at all, so no half-made period is left that a later creation would meet as
        // already created.
        QCOMPARE(server("select count(*) from pgmq").toInt(), 0);
        // The grid shows what the server holds: nothing.
        QVERIFY(m_query->isOpen());
        // The query is opened on the empty period rather than left closed.
        QCOMPARE(m_query->recordCount(), 0);

        DB_TRY(m_conn->execute(QStringLiteral("DROP TRIGGER refuse_one")));
        m_prompter.setNextAnswers({true});
        // Once the trigger is gone the same dates create normally.
        QCOMPARE(commands().create(period(jan1, jan31), ServiceAreas::comboItems()), Result::Done);
        QCOMPARE(server("select count(*) from pgmq").toInt(), 20);
    }

    void serverLostWhileNoRowsMessageIsShown()
    {
        // While "Não existem registros…" waits for the user, the server drops the connection
        // and the watch cannot make it again: creation says so, not "arquivo fechado".
        m_prompter.setNextAnswers({true});
        // The server's id for m_conn's session, used by KILL below.
        const qlonglong id = testdb::scalar(*m_conn, QStringLiteral("select connection_id()")).toLongLong();
        // Runs while a prompt is shown; it acts only on the no-records message, which create shows
        // after reading the empty period and before writing.
        m_prompter.setWhileShown([this, id](const Call& call) {
            if (call.text != semRegistros)
                return;
            DB_TRY(m_other->execute(QStringLiteral("KILL CONNECTION %1").arg(id)));
            // A wrong password makes the reconnect fail, so create meets a connection it cannot
            // make again.
            m_conn->setPassword(QStringLiteral("not the password"));
            QVERIFY_THROWS_EXCEPTION(AppError, m_conn->reconnect());
        });
        // Puts the right password back and reconnects, so later tests get a working m_conn even if
        // this one fails.
        const auto restore = qScopeGuard([this] {
            m_conn->setPassword(testdb::rootPassword());
            DB_TRY(m_conn->reconnect());
        });
        // The lost-connection message, not the closed-query one, and nothing written.
        DB_EXPECT_ERROR(commands().create(period(jan1, jan31), ServiceAreas::comboItems()),
                        QStringLiteral("A conexão com o servidor do banco de dados foi perdida"));
        QCOMPARE(server("select count(*) from pgmq").toInt(), 0);
    }

    void twoCopiesCreatingOnePeriodAtOnceLeaveTwenty()
    {
        // The other copy has begun writing the same period and not yet committed: this copy
        // sees no rows, starts its own inserts and waits on the other's first row.
        DB_TRY(m_other->execute(QStringLiteral("START TRANSACTION")));
        // Uncommitted: the unique key makes this copy's insert of the same row wait on it.
        DB_TRY(m_other->execute(QStringLiteral("INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino) VALUES "
                                               "('APUCARANA','2024-01-01','2024-01-31')")));
        // Sleeps a second so this copy can read the empty period and block on the held row; then
        // writes the areas from the third combo entry on and commits, twenty rows with APUCARANA.
        std::thread otherCopy([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            QStringList values;
            for (const QString& area : ServiceAreas::comboItems().mid(2))
                values << QStringLiteral("('%1','2024-01-01','2024-01-31')").arg(area);
            m_other->execute(QStringLiteral("INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino) VALUES ") +
                             values.join(QLatin1Char(',')));
            m_other->execute(QStringLiteral("COMMIT"));
        });
        // The error is caught rather than failing at once, so the thread is joined on every path
        // before the checks.
        m_prompter.setNextAnswers({true});
        QString error;
        Result result = Result::Done;
        try {
            result = commands().create(period(jan1, jan31), ServiceAreas::comboItems());
        } catch (const AppError& e) {
            error = e.text();
        }
        // Joined before any check: the thread uses m_other, which server() uses as well.
        otherCopy.join();
        // The unique key refused this copy's rows and they were rolled back: the period
        // is there, made by the other copy, and the user is told so.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Stopped with the already-created message, from the duplicate key once the other copy
        // committed; the query shows the other copy's twenty rows.
        QCOMPARE(result, Result::Stopped);
        QCOMPARE(m_prompter.calls().last(),
                 (Call{Kind::Inform, QStringLiteral("Esse período de coleta já está criado")}));
        QCOMPARE(server("select count(*) from pgmq").toInt(), 20);
        QCOMPARE(m_query->recordCount(), 20);
    }

    void connectionLostDuringTheInsertSaysThePeriodWasNotStored()
    {
        // The twenty rows go in one statement that commits as it runs: when its answer is
        // lost, the server alone knows whether the period was stored. Here the insert waits
        // on another copy's row and the connection is killed meanwhile, so nothing was.
        DB_TRY(m_other->execute(QStringLiteral("START TRANSACTION")));
        // A held row again, so this copy's insert waits on its lock and stays in the process list
        // long enough to be seen.
        DB_TRY(m_other->execute(QStringLiteral("INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino) VALUES "
                                               "('APUCARANA','2024-01-01','2024-01-31')")));
        const qlonglong id = testdb::scalar(*m_conn, QStringLiteral("select connection_id()")).toLongLong();
        // Polls every 50 ms, for about five seconds at most, for m_conn's session running an
        // INSERT, and kills it only then; killing earlier would stop create before its insert.
        std::thread killer([this, id] {
            // Kills the connection only once it waits on the lock, inside the insert.
            try {
                for (int i = 0; i < 100; ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    if (testdb::scalar(*m_other,
                                       QStringLiteral("select count(*) from information_schema.processlist "
                                                      "where id = %1 and info like 'INSERT%'")
                                           .arg(id))
                            .toInt() == 1) {
                        m_other->execute(QStringLiteral("KILL CONNECTION %1").arg(id));
                        return;
                    }
                }
            } catch (const AppError&) {
                // The insert then ends on the lock wait's timeout, and the comparison below fails.
            }
        });
        // The result is not kept: create is expected to throw.
        m_prompter.setNextAnswers({true});
        QString error;
        try {
            commands().create(period(jan1, jan31), ServiceAreas::comboItems());
        } catch (const AppError& e) {
            error = e.text();
        }
        // Join first, then roll back the held row, so the count below sees neither copy's rows and
        // the lock is gone for the retry.
        killer.join();
        DB_TRY(m_other->execute(QStringLiteral("ROLLBACK")));
        // create reconnected, found none of its rows on the server and so reports the period as
        // not created.
        QCOMPARE(error, QStringLiteral("A conexão com o servidor caiu ao confirmar a criação e o período de "
                                       "coleta não foi criado. Tente novamente."));
        QCOMPARE(server("select count(*) from pgmq").toInt(), 0);
        // The connection was made again to ask: the next try works.
        QVERIFY(m_conn->isConnected());
        m_prompter.setNextAnswers({true});
        // The retry creates the twenty rows normally.
        QCOMPARE(commands().create(period(jan1, jan31), ServiceAreas::comboItems()), Result::Done);
        QCOMPARE(m_query->recordCount(), 20);
    }
};

// Runs with a QCoreApplication; nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestPeriodCommands)
#include "TestPeriodCommands.moc"
