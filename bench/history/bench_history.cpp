// What the change history costs: the program's store of one row, creating a period and
// closing it, on a database with the history's triggers (every step of the schema) beside
// one without (steps 1 and 2 only), both holding the same filled table; the two sides take
// turns operation by operation, the side that goes first changing every round, each on
// rows that nothing wrote before. Then the history of one row with 1,000 changes read back,
// and what the history table grows per record.
//   bench_history SOCKET ROOT_CNF DATABASE_WITH DATABASE_WITHOUT ROUNDS
// Both databases must exist with their steps applied (scripts/bench.sh makes them); the
// table is filled here with BENCH_PERIODS periods (see FilledTable.h) when it holds another
// count.
#include "bench/support/ClientSession.h"
#include "bench/support/FilledTable.h"
#include "bench/support/Goal.h"
#include "bench/support/RootConnection.h"
#include "bench/support/Series.h"
#include "data/ChangeHistory.h"
#include "data/PeriodCommands.h"
#include "data/ServiceAreas.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <cstdio>
#include <memory>

namespace {

qlonglong count(db::Connection& c, const QString& sql)
{
    return testdb::scalar(c, sql).toLongLong();
}

// The filled table, as scripts/bench.sh fills bench's, unless it holds it already; periods
// an earlier run created go first.
void fill(db::Connection& c)
{
    c.execute(QStringLiteral("DELETE FROM pgmq WHERE dt_inicio >= '2400-01-01'"));
    if (count(c, QStringLiteral("SELECT COUNT(*) FROM pgmq")) == filled::rows())
        return;
    c.execute(QStringLiteral("DELETE FROM pgmq"));
    QStringList areas;
    for (const QString& area : ServiceAreas::comboItems().mid(1))
        areas << QStringLiteral("('%1')").arg(area);
    c.execute(QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS areas (n VARCHAR(40))"));
    c.execute(QStringLiteral("DELETE FROM areas"));
    c.execute(QStringLiteral("INSERT INTO areas VALUES ") + areas.join(QLatin1Char(',')));
    for (int from = 0; from < filled::periods(); from += 10000) {
        const int to = std::min(from + 9999, filled::periods() - 1);
        c.execute(QStringLiteral("INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, tp_situacao, nr_assinantes)"
                                 " SELECT a.n, '2000-01-01' + INTERVAL s.seq DAY, '2000-01-07' + INTERVAL s.seq"
                                 " DAY, 'E', 1000 FROM seq_%1_to_%2 s CROSS JOIN areas a")
                      .arg(from)
                      .arg(to));
    }
}

// One side: its connection, the program's query and commands over it.
struct Side
{
    db::Connection connection;
    db::Query query{connection};
    ScriptedPrompter prompter;
    PeriodCommands commands{query, prompter, QLocale(QLocale::Portuguese, QLocale::Brazil)};
    Series store, create, close;
    void clear()
    {
        store = create = close = Series{};
    }

    Side(const QString& rootCnf, const QString& database)
    {
        query.setObjectName(QStringLiteral("tblPgmq"));
        ChangeHistory::tellWho(connection, QStringLiteral("bench@bench"));
        connectAsRoot(connection, {QStringLiteral("localhost"), rootCnf, database});
    }
};

PeriodInput periodOf(const QDate& start)
{
    return {QStringLiteral("x"), start, QStringLiteral("x"), start.addDays(6)};
}

void expect(qlonglong got, qlonglong wanted, const QString& what)
{
    if (got != wanted)
        benchQuit(QStringLiteral("%1: %2, esperado %3").arg(what).arg(got).arg(wanted));
}

void line(const char* what, const Series& with, const Series& without, double goal)
{
    const double ratio = without.median() > 0 ? with.median() / without.median() : 0.0;
    std::printf("%-28s %-26s %-26s %6.2f  %s\n", what, qPrintable(with.text(3)), qPrintable(without.text(3)),
                ratio, qPrintable(goalVerdict(ratio, goal, QStringLiteral("×"))));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 6) {
        std::fprintf(stderr, "uso: bench_history SOCKET ROOT_CNF BANCO_COM BANCO_SEM RODADAS\n");
        return 2;
    }
    qputenv("MYSQL_UNIX_PORT", argv[1]);
    const QString rootCnf = QString::fromLocal8Bit(argv[2]);
    const QString withDb = QString::fromLocal8Bit(argv[3]);
    const QString withoutDb = QString::fromLocal8Bit(argv[4]);
    const int rounds = QString::fromLocal8Bit(argv[5]).toInt();
    if (rounds < 1 || 2 * rounds > filled::periods())
        benchQuit(QStringLiteral("rodadas fora de 1..%1").arg(filled::periods()));

    Side with(rootCnf, withDb), without(rootCnf, withoutDb);
    if (!ChangeHistory::isInstalled(with.connection) || ChangeHistory::isInstalled(without.connection))
        benchQuit(QStringLiteral("%1 deve ter o histórico e %2 não").arg(withDb, withoutDb));
    for (Side* side : {&with, &without}) {
        fill(side->connection);
        expect(count(side->connection, QStringLiteral("SELECT COUNT(*) FROM pgmq")), filled::rows(),
               QStringLiteral("linhas na tabela"));
    }
    std::printf("linhas na tabela, em cada banco: %lld (%d períodos)\n", filled::rows(), filled::periods());
    const qlonglong recordsBefore = count(with.connection, QStringLiteral("SELECT COUNT(*) FROM pgmq_historico"));
    const QString durabilityBefore =
        testdb::scalar(with.connection, QStringLiteral("SELECT @@global.innodb_flush_log_at_trx_commit")).toString();

    // Two passes, as bench_periods runs them: the server's default durability (a disk sync at
    // every commit) and syncing relaxed; each pass on rows and periods of its own.
    for (const int flush : {1, 2}) {
    with.connection.execute(QStringLiteral("SET GLOBAL innodb_flush_log_at_trx_commit = %1").arg(flush));
    with.clear();
    without.clear();
    for (int r = 0; r < rounds; ++r) {
        const int i = (flush - 1) * rounds + r;
        // A filled period nothing wrote since, and a new one, the same for both sides.
        const PeriodInput existing = periodOf(filled::start((i * 7919) % filled::periods()));
        const PeriodInput fresh = periodOf(filled::freshStart(i));
        const auto storeOne = [&](Side& s) {
            if (s.commands.select(existing) != PeriodCommands::Result::Done)
                benchQuit(QStringLiteral("seleção recusada"));
            expect(s.query.recordCount(), filled::areas, QStringLiteral("linhas do período"));
            s.query.moveTo(i % filled::areas);
            s.query.edit();
            // One more than stored: a real change, whatever an earlier run left.
            for (const QString& column : {QStringLiteral("nr_01"), QStringLiteral("nr_02_a")})
                s.query.setFieldValue(column, s.query.asInteger(column) + 1);
            s.store.ms.push_back(timeIt([&] { s.query.post(); }));
        };
        const auto createAndClose = [&](Side& s) {
            s.prompter.setNextAnswers({true});
            s.create.ms.push_back(timeIt([&] {
                if (s.commands.create(fresh, ServiceAreas::comboItems()) != PeriodCommands::Result::Done)
                    benchQuit(QStringLiteral("criação recusada"));
            }));
            expect(s.query.recordCount(), filled::areas, QStringLiteral("linhas criadas"));
            s.prompter.setNextAnswers({true});
            s.close.ms.push_back(timeIt([&] { s.commands.closePeriod(); }));
        };
        inTurn(i, [&] { storeOne(with); }, [&] { storeOne(without); });
        inTurn(i, [&] { createAndClose(with); }, [&] { createAndClose(without); });
    }
    std::printf("\ndurabilidade: innodb_flush_log_at_trx_commit=%d (%s)\n", flush,
                flush == 1 ? "o padrão do servidor: o log vai ao disco a cada commit"
                           : "sincronização relaxada: o log vai ao disco uma vez por segundo");
    std::printf("rodadas: %d (alternando quem vai primeiro); ms: mediana (mín–máx); meta: razão das medianas\n",
                rounds);
    std::printf("%-28s %-26s %-26s %6s  %s\n", "operação", "com histórico", "sem histórico", "razão", "meta");
    line("gravar uma linha (2 campos)", with.store, without.store, 1.15);
    line("criar período (20 linhas)", with.create, without.create, 1.2);
    line("encerrar período", with.close, without.close, 1.15);
    }
    with.connection.execute(
        QStringLiteral("SET GLOBAL innodb_flush_log_at_trx_commit = %1").arg(durabilityBefore.toInt()));
    // Every write landed on both sides, and the history holds what the triggers owe: two
    // fields a store, twenty rows a creation, twenty closes.
    for (Side* side : {&with, &without})
        expect(count(side->connection, QStringLiteral("SELECT COUNT(*) FROM pgmq WHERE dt_inicio >= "
                                                      "'2400-01-01' AND tp_situacao = 'E'")),
               qlonglong(2 * rounds) * filled::areas, QStringLiteral("linhas criadas e encerradas"));
    expect(count(with.connection, QStringLiteral("SELECT COUNT(*) FROM pgmq_historico")) - recordsBefore,
           qlonglong(2 * rounds) * (2 + 2 * filled::areas), QStringLiteral("registros do histórico"));

    // A new row with 1,000 changes, its history read as the history window reads it.
    db::Connection& c = with.connection;
    const qint64 row = static_cast<qint64>(
        c.executePrepared(QStringLiteral("INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino) VALUES ('BENCH', ?, ?)"),
                          {filled::freshStart(5000), filled::freshStart(5006)})
            .insertId);
    const qlonglong rowBefore = 1;
    for (int i = 1; i <= 1000; ++i)
        c.executePrepared(QStringLiteral("UPDATE pgmq SET nr_03_a = ? WHERE id = ?"), {i, row});
    Series read;
    qsizetype records = 0;
    for (int i = 0; i < 31; ++i)
        read.ms.push_back(timeIt([&] { records = ChangeHistory::forRow(c, row).size(); }));
    expect(records, rowBefore + 1000, QStringLiteral("registros da linha"));
    std::printf("\nler o histórico de uma linha (%lld registros), ms: %s  %s\n", qlonglong(records),
                qPrintable(read.text(3)), qPrintable(goalVerdict(read.median(), 50, QStringLiteral(" ms"))));

    // Growth: the table's pages after ANALYZE, before and after a record for every row of the
    // table (one statement); InnoDB takes room a megabyte at a time, so a few records
    // would show none.
    const auto size = [&] {
        c.execute(QStringLiteral("ANALYZE TABLE pgmq_historico"));
        return count(c, QStringLiteral("SELECT DATA_LENGTH + INDEX_LENGTH FROM information_schema.TABLES"
                                       " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'pgmq_historico'"));
    };
    const auto recordCount = [&] { return count(c, QStringLiteral("SELECT COUNT(*) FROM pgmq_historico")); };
    const qlonglong bytes0 = size(), records0 = recordCount();
    const qlonglong rows = count(c, QStringLiteral("SELECT COUNT(*) FROM pgmq"));
    c.execute(QStringLiteral("UPDATE pgmq SET nr_04_a = IFNULL(nr_04_a, 0) + 1"));
    const qlonglong bytes1 = size(), records1 = recordCount();
    expect(records1 - records0, rows, QStringLiteral("registros novos"));
    std::printf("crescimento: %lld registros, %lld → %lld bytes (dados + índices): %.0f bytes por registro\n",
                records1 - records0, bytes0, bytes1, double(bytes1 - bytes0) / double(records1 - records0));
    std::printf("tabela inteira: %lld registros, %lld bytes: %.0f bytes por registro\n", records1, bytes1,
                double(bytes1) / double(records1));

    // What this run created goes, so that the next one counts the same table.
    for (Side* side : {&with, &without})
        side->connection.execute(QStringLiteral("DELETE FROM pgmq WHERE dt_inicio >= '2400-01-01'"));
    return 0;
}
