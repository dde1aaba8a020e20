/*
 * Tests db::Query against a test database through two connections. m_a serves the queries under
 * test, while m_b stands for another copy of the program, changing rows behind their back and
 * reading what the server holds. Each test starts from the same three pgmq rows set by init, and
 * openAll opens them all ordered by tx_aps. The tests cover reading by name, storing a pending row
 * on a move, refresh or post, and refusing an update whose row was changed or deleted on the
 * server. ScriptedConflicts answers in place of the program's questions, and insertRows is checked
 * for splitting large inserts into statements that each succeed or fail whole.
 */
#include "db/Messages.h"
#include "db/Query.h"
#include "tests/support/TestDb.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <ctime>

using db::Query;

namespace {

// The program's answers to a refused update, from a script: what it was told, in order,
// and Sim or Não for each question (Não once the script runs out).
struct ScriptedConflicts : db::StoreConflictHandler
{
    // Answers given in turn, each taken once; when the list is empty the answer is no.
    QList<bool> answers;
    // Everything the handler was told, as short text, in the order the query called it.
    QStringList told;

    // Lists each changed column as name=value in column order, not the order in which values were
    // set. The later tests set nr_02_a before nr_assinantes, yet nr_02_a comes second.
    static QString changes(const Query& q, const db::PendingRow& change)
    {
        QStringList values;
        for (const int i : change.changedColumns())
            values << q.columns()[i].name + QLatin1Char('=') + change.value(i).toString();
        return values.join(QLatin1Char(','));
    }
    // Its return value becomes the text of the refused post's error, as the deleted-row test
    // expects with a handler.
    QString rowDeletedText(const Query& q, const db::PendingRow& change) override
    {
        told << QStringLiteral("deleted ") + changes(q, change);
        return QStringLiteral("gone: ") + changes(q, change);
    }
    // Reports the moved columns with the values the query now shows, which are the server's.
    // Returning true lets the pending change be stored over them.
    bool storeOverMovedColumns(const Query& q, const QList<int>& columns) override
    {
        QStringList moved;
        for (const int i : columns)
            moved << q.columns()[i].name + QLatin1Char('=') + q.value(q.currentRow(), i).toString();
        told << QStringLiteral("moved ") + moved.join(QLatin1Char(','));
        return !answers.isEmpty() && answers.takeFirst();
    }
    // Called when a refresh discards a pending change that could not be stored.
    void changeDropped(const Query& q, const db::PendingRow& change) override
    {
        told << QStringLiteral("dropped ") + changes(q, change);
    }
};

} // namespace

// The data set against the real server: reading, the pending row, and writes that keep
// what other copies of the program stored.
class TestQuery : public QObject
{
    Q_OBJECT

    std::unique_ptr<db::Connection> m_a, m_b;
    const QString m_db = QStringLiteral("tst_query");

    // The object name becomes the prefix of the query's error messages, as in tblPgmq: followed by
    // the message.
    std::unique_ptr<Query> openAll(db::Connection& c)
    {
        auto q = std::make_unique<Query>(c);
        q->setObjectName(QStringLiteral("tblPgmq"));
        q->setSql(QStringLiteral("select * from pgmq order by tx_aps"));
        q->open();
        return q;
    }
    // Reads one value through m_b, so it shows what the server holds rather than what the query
    // under test has read.
    QVariant server(const QString& sql) { return testdb::scalar(*m_b, sql); }

private slots:
    void initTestCase()
    {
        // freshDatabase gives the connection for the queries under test; m_b is a second
        // connection to the same database, standing for another copy.
        DB_TRY(m_a = testdb::freshDatabase(m_db));
        DB_TRY(m_b = testdb::connectRoot(m_db));
    }

    void init()
    {
        // Every test starts from these three rows, sorted by tx_aps as APUCARANA, COLATINA,
        // COLOMBO, so row 1 is COLATINA, whose nr_02_a is 3.
        DB_TRY(testdb::resetPgmq(
            *m_a,
            QStringLiteral("(tx_aps, dt_inicio, dt_termino, tp_situacao, nr_assinantes, nr_02_a) VALUES "
                           "('APUCARANA','2024-01-01','2024-01-31','C',1,NULL),"
                           "('COLATINA','2024-01-01','2024-01-31','C',10,3),"
                           "('COLOMBO','2024-01-01','2024-01-31','A',20,4)")));
    }

    void closedQueryRefusesWithItsMessages()
    {
        Query q(*m_a);
        q.setObjectName(QStringLiteral("tblPgmq"));
        const QString closed =
            QStringLiteral("tblPgmq: Não é possível realizar esta operação em um arquivo fechado");
        // A closed query refuses counts, moves and appends with the Closed kind. A field read
        // reports the field not found, and post reports no edit, each with its own text.
        DB_EXPECT_ERROR(q.recordCount(), closed);
        DB_EXPECT_ERROR_KIND(q.refresh(), AppError::Kind::Closed);
        DB_EXPECT_ERROR_KIND(q.first(), AppError::Kind::Closed);
        DB_EXPECT_ERROR_KIND(q.append(), AppError::Kind::Closed);
        DB_EXPECT_ERROR(q.asInteger(QStringLiteral("nr_assinantes")),
                        QStringLiteral("tblPgmq: Campo 'nr_assinantes' não encontrado"));
        DB_EXPECT_ERROR(q.post(), QStringLiteral("tblPgmq: Arquivo não está em modo de edição ou inserção"));
        q.cancel(); // nothing pending: nothing happens
        QCOMPARE(q.state(), Query::State::Inactive);
    }

    void readsByNameInAnyCaseAndNullAsZero()
    {
        auto q = openAll(*m_a);
        QCOMPARE(q->recordCount(), 3);
        QCOMPARE(q->asText(QStringLiteral("TX_APS")), QStringLiteral("APUCARANA"));
        // Names match in any case, and a NULL read as an integer gives 0 while fieldValue still
        // shows the NULL.
        QCOMPARE(q->asInteger(QStringLiteral("Nr_02_A")), 0);
        QVERIFY(q->fieldValue(QStringLiteral("nr_02_a")).isNull());
        QCOMPARE(q->asDateTime(QStringLiteral("dt_inicio")).date(), QDate(2024, 1, 1));
        // dt_atualizacao holds a value even though init does not write it, and it reads as a
        // QDateTime.
        QCOMPARE(q->fieldValue(QStringLiteral("dt_atualizacao")).typeId(), QMetaType::QDateTime);
        // On an open query an unknown name throws NotFound.
        DB_EXPECT_ERROR_KIND(q->fieldValue(QStringLiteral("nr_99")), AppError::Kind::NotFound);
        QStringList walked;
        DB_TRY(q->first());
        // atEnd turns true only after next moves past the last row, so the loop collects all three
        // names in order.
        while (!q->atEnd()) {
            walked << q->asText(QStringLiteral("tx_aps"));
            DB_TRY(q->next());
        }
        QCOMPARE(walked, QStringList({"APUCARANA", "COLATINA", "COLOMBO"}));
    }

    void dateTimesReadAsTheServerSendsThem_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("written");

        // The system's zone decides which instant a time of day is; the server sends the
        // time of day. A day boundary, a summer offset and a half-hour one.
        // clang-format off
        QTest::newRow("UTC")            << QByteArray("UTC")               << QDateTime(QDate(2024, 1, 15), QTime(8, 30));
        QTest::newRow("São Paulo")      << QByteArray("America/Sao_Paulo") << QDateTime(QDate(2024, 7, 15), QTime(23, 59, 59));
        QTest::newRow("Berlin, summer") << QByteArray("Europe/Berlin")     << QDateTime(QDate(2023, 7, 15), QTime(13, 45, 9));
        QTest::newRow("Kolkata")        << QByteArray("Asia/Kolkata")      << QDateTime(QDate(2024, 2, 29), QTime(0, 0, 1));
        // clang-format on
    }

    void dateTimesReadAsTheServerSendsThem()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, written);
        // The previous TZ, set or not, is kept so the guard can put it back exactly even when a
        // comparison fails midway.
        const QByteArray oldZone = qgetenv("TZ");
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        const auto restore = qScopeGuard([&] {
            if (hadZone)
                qputenv("TZ", oldZone);
            else
                qunsetenv("TZ");
            tzset();
        });
        qputenv("TZ", zone);
        // tzset makes the new zone apply to local time in this process before the value is written
        // and read.
        tzset();
        // m_b writes the time of day as text with no zone; the query must read back that same date
        // and time.
        DB_TRY(m_b->execute(QStringLiteral("UPDATE pgmq SET dt_atualizacao='%1'")
                                .arg(written.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))));
        auto q = openAll(*m_a);
        const QVariant read = q->fieldValue(QStringLiteral("dt_atualizacao"));
        QCOMPARE(read.typeId(), QMetaType::QDateTime);
        QCOMPARE(read.toDateTime().date(), written.date());
        QCOMPARE(read.toDateTime().time(), written.time());
        // The same instant as the local time of day (`written` is made in the zone above).
        QCOMPARE(read.toDateTime().toMSecsSinceEpoch(),
                 QDateTime(written.date(), written.time()).toMSecsSinceEpoch());
    }

    void emptyResultHasFieldsAndIsAtEnd()
    {
        Query q(*m_a);
        q.setObjectName(QStringLiteral("tblPgmq"));
        q.setSql(QStringLiteral("select * from pgmq where dt_inicio = '1999-01-01'"));
        DB_TRY(q.open());
        // An empty result still knows its columns: a field read gives 0 rather than a not-found
        // error, and first leaves the query at end.
        QCOMPARE(q.recordCount(), 0);
        QVERIFY(q.atEnd());
        QCOMPARE(q.asInteger(QStringLiteral("nr_assinantes")), 0);
        DB_TRY(q.first());
        QVERIFY(q.atEnd());
    }

    void setSqlClosesAnOpenQuery()
    {
        auto q = openAll(*m_a);
        // Changing the SQL of an open query closes it and emits reset once.
        QSignalSpy resets(q.get(), &Query::reset);
        q->setSql(QStringLiteral("select * from pgmq"));
        QVERIFY(!q->isOpen());
        QCOMPARE(resets.count(), 1);
    }

    void pendingRowRules()
    {
        auto q = openAll(*m_a);
        // Changed, then moved off: stored.
        DB_TRY(q->edit());
        DB_TRY(q->setFieldValue(QStringLiteral("nr_02_a"), 7));
        QCOMPARE(q->state(), Query::State::Edit);
        DB_TRY(q->moveTo(1));
        QCOMPARE(q->state(), Query::State::Browse);
        QCOMPARE(server("select nr_02_a from pgmq where tx_aps='APUCARANA'").toInt(), 7);

        // Unchanged (a value set back to what was read), then moved off: nothing written.
        DB_TRY(m_b->execute(QStringLiteral("UPDATE pgmq SET dt_atualizacao='2000-01-01 00:00:00'")));
        DB_TRY(q->edit());
        DB_TRY(q->setFieldValue(QStringLiteral("nr_02_a"), 9));
        // Setting 3 back after 9 leaves no change, since COLATINA's nr_02_a was read as 3.
        DB_TRY(q->setFieldValue(QStringLiteral("nr_02_a"), 3));
        QVERIFY(!q->isModified());
        DB_TRY(q->moveTo(2));
        QCOMPARE(q->state(), Query::State::Browse);
        QCOMPARE(server("select count(*) from pgmq where dt_atualizacao <> '2000-01-01 00:00:00'").toInt(),
                 0);

        // Cancel brings back what was read; NULL stays distinct from 0.
        DB_TRY(q->edit());
        // On COLOMBO, whose nr_02_a is 4, a NULL set here reads as null, and cancel restores 4
        // rather than 0.
        DB_TRY(q->setFieldValue(QStringLiteral("nr_02_a"), QVariant()));
        QVERIFY(q->fieldValue(QStringLiteral("nr_02_a")).isNull());
        q->cancel();
        QCOMPARE(q->asInteger(QStringLiteral("nr_02_a")), 4);

        // A new row dropped by cancel leaves no trace; one stored learns its key and can be
        // edited again without selecting it anew.
        DB_TRY(q->append());
        QCOMPARE(q->rowCount(), 4);
        q->cancel();
        QCOMPARE(q->rowCount(), 3);
        DB_TRY(q->append());
        // Quotes, a backslash, a semicolon and comment marks must come back from the server
        // exactly as typed.
        DB_TRY(q->setFieldValue(QStringLiteral("TX_APS"), QStringLiteral("D'Ávila \\ \"x\"; -- ção")));
        DB_TRY(q->setFieldValue(QStringLiteral("DT_INICIO"), QDate(2024, 2, 1)));
        DB_TRY(q->setFieldValue(QStringLiteral("DT_TERMINO"), QDate(2024, 2, 29)));
        DB_TRY(q->post());
        // After the post the new row holds the id the server gave it, so the following edit
        // updates that row, as the nr_01 check shows.
        QVERIFY(!q->fieldValue(QStringLiteral("id")).isNull());
        DB_TRY(q->edit());
        DB_TRY(q->setFieldValue(QStringLiteral("nr_01"), 12));
        DB_TRY(q->post());
        QCOMPARE(server("select nr_01 from pgmq where dt_inicio='2024-02-01'").toInt(), 12);
        QCOMPARE(server("select tx_aps from pgmq where dt_inicio='2024-02-01'").toString(),
                 QStringLiteral("D'Ávila \\ \"x\"; -- ção"));
    }

    void postWithNothingPendingIsRefused()
    {
        auto q = openAll(*m_a);
        // A post with no edit pending is refused with the Closed kind.
        DB_EXPECT_ERROR_KIND(q->post(), AppError::Kind::Closed);
    }

    // The test expects both 11 and 22 to stay, so b's post must not write back a's column with the
    // value b read.
    void twoCopiesEditingDifferentFieldsKeepBoth()
    {
        auto a = openAll(*m_a);
        auto b = openAll(*m_b);
        DB_TRY(a->edit());
        DB_TRY(a->setFieldValue(QStringLiteral("nr_02_a"), 11));
        DB_TRY(b->edit());
        DB_TRY(b->setFieldValue(QStringLiteral("nr_02_b"), 22));
        DB_TRY(a->post());
        DB_TRY(b->post());
        QCOMPARE(server("select concat(nr_02_a,'/',nr_02_b) from pgmq where tx_aps='APUCARANA'").toString(),
                 QStringLiteral("11/22"));
    }

    void twoCopiesEditingTheSameFieldNeverOverwriteSilently()
    {
        auto a = openAll(*m_a);
        auto b = openAll(*m_b);
        DB_TRY(a->moveTo(1));
        DB_TRY(b->moveTo(1));
        DB_TRY(a->edit());
        DB_TRY(a->setFieldValue(QStringLiteral("nr_02_a"), 5));
        DB_TRY(b->edit());
        DB_TRY(b->setFieldValue(QStringLiteral("nr_02_a"), 7));
        DB_TRY(a->post());
        // a stored 5 first, so b's 7 for the same column is refused as changed by another user,
        // and b stays in Edit still holding 7.
        DB_EXPECT_ERROR(
            b->post(), db::messages::prefixed(QStringLiteral("tblPgmq"), db::messages::changedByOtherUser()));
        QCOMPARE(b->state(), Query::State::Edit);
        QCOMPARE(b->asInteger(QStringLiteral("nr_02_a")), 7);
        QCOMPARE(server("select nr_02_a from pgmq where tx_aps='COLATINA'").toInt(), 5);
        // Deleted meanwhile: refused, and told apart.
        DB_TRY(m_a->execute(QStringLiteral("DELETE FROM pgmq WHERE tx_aps='COLATINA'")));
        // Once the row is gone, the same post fails as RowDeleted instead.
        DB_EXPECT_ERROR_KIND(b->post(), AppError::Kind::RowDeleted);
        // After dropping the change and refreshing, the user can type again.
        b->cancel();
        // cancel drops the pending change before the refresh, leaving the two rows the server
        // still has.
        DB_TRY(b->refresh());
        QCOMPARE(b->recordCount(), 2);
    }

    void deletedRowIsToldApartAndNeverPutBack_data()
    {
        QTest::addColumn<bool>("handler");
        QTest::newRow("with the program's handler") << true;
        QTest::newRow("on its own") << false;
    }

    void deletedRowIsToldApartAndNeverPutBack()
    {
        QFETCH(bool, handler);
        auto q = openAll(*m_a);
        ScriptedConflicts conflicts;
        if (handler)
            q->setConflictHandler(&conflicts);
        DB_TRY(q->moveTo(1));
        DB_TRY(q->edit());
        DB_TRY(q->setFieldValue(QStringLiteral("nr_02_a"), 5));
        DB_TRY(q->setFieldValue(QStringLiteral("nr_assinantes"), 555));
        DB_TRY(m_b->execute(QStringLiteral("DELETE FROM pgmq WHERE tx_aps='COLATINA'")));

        // errorOf captures the AppError thrown by post so its kind and text can be checked.
        const auto error = testdb::errorOf([&] { q->post(); });
        QVERIFY(error);
        QCOMPARE(testdb::kindName(error->kind()), testdb::kindName(AppError::Kind::RowDeleted));
        // With a handler, the error text is whatever rowDeletedText returned; without one, it is
        // the query's own message.
        QCOMPARE(error->text(), handler
                                    ? QStringLiteral("gone: nr_assinantes=555,nr_02_a=5")
                                    : QStringLiteral("tblPgmq: O registro foi excluído por outro usuário; "
                                                     "as alterações não foram gravadas."));
        QCOMPARE(q->state(), Query::State::Edit);
        // The pending change is kept but marked stale, and still shows the typed 555.
        QVERIFY(q->isPendingStale());
        QCOMPARE(q->asInteger(QStringLiteral("nr_assinantes")), 555);
        // Moving tries again and is refused alike; nothing is ever inserted.
        DB_EXPECT_ERROR_KIND(q->moveTo(0), AppError::Kind::RowDeleted);
        QCOMPARE(q->currentRow(), 1);
        QCOMPARE(server("select count(*) from pgmq").toInt(), 2);

        // A refresh drops the change, and says which values went.
        DB_TRY(q->refresh());
        QCOMPARE(q->state(), Query::State::Browse);
        QCOMPARE(q->recordCount(), 2);
        QCOMPARE(server("select count(*) from pgmq").toInt(), 2);
        // The handler was told of the deletion twice, once for the post and once for the move,
        // then of the dropped change at the refresh.
        if (handler)
            QCOMPARE(conflicts.told, QStringList({"deleted nr_assinantes=555,nr_02_a=5",
                                                  "deleted nr_assinantes=555,nr_02_a=5",
                                                  "dropped nr_assinantes=555,nr_02_a=5"}));
    }

    void guardedColumnMovedAsksBeforeStoring_data()
    {
        QTest::addColumn<bool>("sim");
        QTest::newRow("Sim") << true;
        QTest::newRow("Não") << false;
    }

    void guardedColumnMovedAsksBeforeStoring()
    {
        QFETCH(bool, sim);
        auto q = openAll(*m_a);
        ScriptedConflicts conflicts;
        // One scripted answer; any further question gets no.
        conflicts.answers = {sim};
        // Guarded column names match in any case: TP_SITUACAO here, tp_situacao in the later test.
        q->setGuardedColumns({QStringLiteral("TP_SITUACAO")});
        q->setConflictHandler(&conflicts);
        DB_TRY(q->moveTo(1));
        DB_TRY(q->edit());
        DB_TRY(q->setFieldValue(QStringLiteral("nr_assinantes"), 555));
        // Another copy closes the row, leaving its counts alone.
        DB_TRY(m_b->execute(QStringLiteral("UPDATE pgmq SET tp_situacao='E' WHERE tx_aps='COLATINA'")));
        QSignalSpy changed(q.get(), &Query::rowChanged);

        const auto error = testdb::errorOf([&] { q->post(); });
        // Only tp_situacao moved on the server, and it is guarded, so the handler is asked once
        // and sees the server's E.
        QCOMPARE(conflicts.told, QStringList{"moved tp_situacao=E"});
        // rowChanged for row 1 reports that the server's value was taken into the row.
        QVERIFY(changed.contains(QVariantList{1}));
        // The query shows the server's situation whatever the answer.
        QCOMPARE(q->asText(QStringLiteral("tp_situacao")), QStringLiteral("E"));
        // With yes, the typed 555 is stored beside the server's E, giving E/555.
        if (sim) {
            QVERIFY(!error);
            QCOMPARE(q->state(), Query::State::Browse);
            QCOMPARE(server("select concat(tp_situacao,'/',nr_assinantes) from pgmq where tx_aps='COLATINA'")
                         .toString(),
                     QStringLiteral("E/555"));
            return;
        }
        // With no, the post fails as Declined, the row stays in Edit with 555, and the server
        // keeps E/10.
        QVERIFY(error);
        QCOMPARE(testdb::kindName(error->kind()), testdb::kindName(AppError::Kind::Declined));
        QCOMPARE(q->state(), Query::State::Edit);
        QCOMPARE(q->asInteger(QStringLiteral("nr_assinantes")), 555);
        QCOMPARE(server("select concat(tp_situacao,'/',nr_assinantes) from pgmq where tx_aps='COLATINA'")
                     .toString(),
                 QStringLiteral("E/10"));
        // Every later store asks again; a refresh drops the change and says so.
        DB_EXPECT_ERROR_KIND(q->moveTo(0), AppError::Kind::Declined);
        QCOMPARE(q->currentRow(), 1);
        DB_TRY(q->refresh());
        // The script is empty after its one answer, so the second question gets no; the refresh
        // then reports the dropped change.
        QCOMPARE(conflicts.told,
                 QStringList({"moved tp_situacao=E", "moved tp_situacao=E", "dropped nr_assinantes=555"}));
        QCOMPARE(q->asInteger(QStringLiteral("nr_assinantes")), 10);
    }

    void guardedColumnNeverHidesACollision_data()
    {
        QTest::addColumn<bool>("handler");
        QTest::addColumn<QString>("serverChange");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("typed");
        // clang-format off
        QTest::newRow("no handler to ask")        << false << "tp_situacao='E'"                 << "nr_assinantes" << QVariant(555);
        // The server also changed the very column typed here, a collision the handler is never
        // asked about.
        QTest::newRow("the count changed too")    << true  << "tp_situacao='E', nr_assinantes=7" << "nr_assinantes" << QVariant(555);
        // Typing the guarded column itself collides with the server's change to it.
        QTest::newRow("situation typed here too") << true  << "tp_situacao='E'"                 << "tp_situacao"   << QVariant("A");
        // clang-format on
    }

    void guardedColumnNeverHidesACollision()
    {
        QFETCH(bool, handler);
        QFETCH(QString, serverChange);
        QFETCH(QString, column);
        QFETCH(QVariant, typed);
        auto q = openAll(*m_a);
        ScriptedConflicts conflicts;
        conflicts.answers = {true};
        q->setGuardedColumns({QStringLiteral("tp_situacao")});
        if (handler)
            q->setConflictHandler(&conflicts);
        DB_TRY(q->moveTo(1));
        DB_TRY(q->edit());
        DB_TRY(q->setFieldValue(column, typed));
        DB_TRY(m_b->execute(QStringLiteral("UPDATE pgmq SET %1 WHERE tx_aps='COLATINA'").arg(serverChange)));
        // The server's values are read before the post so the check after it can show that nothing
        // was written.
        const QString before = server("select concat(tp_situacao,'/',nr_assinantes) from pgmq where "
                                      "tx_aps='COLATINA'")
                                   .toString();
        // Each case fails as changed by another user, tells the handler nothing, and keeps the
        // typed value as a stale pending change.
        DB_EXPECT_ERROR(
            q->post(), db::messages::prefixed(QStringLiteral("tblPgmq"), db::messages::changedByOtherUser()));
        QCOMPARE(conflicts.told, QStringList());
        QVERIFY(q->isPendingStale());
        QCOMPARE(q->fieldValue(column), typed);
        QCOMPARE(server("select concat(tp_situacao,'/',nr_assinantes) from pgmq where tx_aps='COLATINA'")
                     .toString(),
                 before);
    }

    void refreshShowsOtherCopiesChangesAndKeepsTheCurrentRow()
    {
        auto q = openAll(*m_a);
        DB_TRY(q->moveTo(1));
        // currentChanged must fire at least once during the refresh, since the current row's index
        // changes.
        QSignalSpy current(q.get(), &Query::currentChanged);
        DB_TRY(m_b->execute(QStringLiteral("UPDATE pgmq SET nr_assinantes=99 WHERE tx_aps='COLATINA'")));
        // AAA sorts before the others and pushes COLATINA from index 1 to 2; the refresh follows
        // the row, not the index.
        DB_TRY(m_b->execute(QStringLiteral(
            "INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino) VALUES ('AAA','2024-01-01','2024-01-31')")));
        DB_TRY(q->refresh());
        QCOMPARE(q->recordCount(), 4);
        QCOMPARE(q->currentRow(), 2); // COLATINA moved down one place
        QCOMPARE(q->asText(QStringLiteral("tx_aps")), QStringLiteral("COLATINA"));
        QCOMPARE(q->asInteger(QStringLiteral("nr_assinantes")), 99);
        QVERIFY(current.count() >= 1);
        // A changed pending row is stored by a refresh, as by a move.
        DB_TRY(q->edit());
        DB_TRY(q->setFieldValue(QStringLiteral("nr_01"), 3));
        DB_TRY(q->refresh());
        QCOMPARE(server("select nr_01 from pgmq where tx_aps='COLATINA'").toInt(), 3);
    }

    void serverRefusingAValueKeepsTheRowPending()
    {
        auto q = openAll(*m_a);
        DB_TRY(q->edit());
        // The server refuses this value for nr_02_a, so the post fails, the row stays in Edit, and
        // a valid value can be posted afterwards.
        DB_TRY(q->setFieldValue(QStringLiteral("nr_02_a"), Q_INT64_C(99999999999)));
        DB_EXPECT_ERROR_STARTING(q->post(), QStringLiteral("tblPgmq: O servidor recusou o valor"));
        QCOMPARE(q->state(), Query::State::Edit);
        DB_TRY(q->setFieldValue(QStringLiteral("nr_02_a"), 8));
        DB_TRY(q->post());
        QCOMPARE(server("select nr_02_a from pgmq where tx_aps='APUCARANA'").toInt(), 8);
    }

    void insertRowsStoresEachStatementWholeOrNotAtAll_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("duplicateAt"); // the row that repeats an existing one; -1 none
        QTest::addColumn<int>("stored");

        // Five columns: 13,107 rows fill one statement's 65,535 placeholders.
        // clang-format off
        QTest::newRow("one row")                           << 1     << -1    << 1;
        QTest::newRow("twenty rows")                       << 20    << -1    << 20;
        // A copy of COLATINA's row at index 7 makes the one statement fail, so none of the twenty
        // rows is stored.
        QTest::newRow("refused row among twenty")          << 20    << 7     << 0;
        QTest::newRow("one statement, full")               << 13107 << -1    << 13107;
        QTest::newRow("two statements")                    << 13108 << -1    << 13108;
        // 13,108 rows need a second statement holding one row. A refused row there fails only that
        // statement, so the first 13,107 remain.
        QTest::newRow("refused row in the second statement") << 13108 << 13107 << 13107;
        // clang-format on
    }

    void insertRowsStoresEachStatementWholeOrNotAtAll()
    {
        QFETCH(int, rowCount);
        QFETCH(int, duplicateAt);
        QFETCH(int, stored);

        const QDate start(2030, 1, 1), end(2030, 1, 31);
        QList<QVariantList> rows;
        for (int i = 0; i < rowCount; ++i) {
            // The duplicate repeats an existing row's tx_aps and dates, which the server refuses;
            // every other row gets a name built from its index.
            if (i == duplicateAt)
                rows.push_back(
                    {QStringLiteral("COLATINA"), QDate(2024, 1, 1), QDate(2024, 1, 31), 1, QVariant()});
            else
                rows.push_back({QStringLiteral("área %1").arg(i), start, end, i, QVariant()});
        }
        auto q = openAll(*m_a);
        QString error;
        try {
            // Column names match in any case, and their order decides which value of each row goes
            // to which column.
            q->insertRows({QStringLiteral("TX_APS"), QStringLiteral("dt_inicio"),
                           QStringLiteral("dt_termino"), QStringLiteral("nr_assinantes"),
                           QStringLiteral("tp_situacao")},
                          rows);
        } catch (const AppError& e) {
            error = e.text();
        }
        if (duplicateAt < 0)
            QCOMPARE(error, QString());
        else
            QVERIFY2(error.startsWith(QStringLiteral("tblPgmq: O servidor recusou o registro")),
                     qPrintable(error));

        const QString period =
            QStringLiteral(" from pgmq where dt_inicio='2030-01-01' and dt_termino='2030-01-31'");
        QCOMPARE(server(QStringLiteral("select count(*)") + period).toInt(), stored);
        QCOMPARE(
            server(QStringLiteral("select count(*)") + period + QStringLiteral(" and tp_situacao is null"))
                .toInt(),
            stored);
        // Each stored name must match its own count, so no value was shifted between rows or
        // columns.
        QCOMPARE(server(QStringLiteral("select count(*)") + period +
                        QStringLiteral(" and tx_aps = concat('área ', nr_assinantes)"))
                     .toInt(),
                 stored);
        // The data set is read again to show them.
        QCOMPARE(q->recordCount(), 3);
        DB_TRY(q->refresh());
        // The refresh shows the three init rows plus those the server kept.
        QCOMPARE(q->recordCount(), 3 + stored);
    }
};

QTEST_GUILESS_MAIN(TestQuery)
#include "TestQuery.moc"
