// Times the period commands against a real server holding 100,000 periods (2,000,000
// rows; fewer with BENCH_PERIODS), beside the mariadb command-line client sending the peer
// statements in one session. The two sides take turns operation by operation (the side that
// goes first changes every round), each works on periods of its own that nothing read or
// wrote before, and both report the median and range over the same rounds. The rounds run
// twice: at the server's default durability (innodb_flush_log_at_trx_commit=1, a disk sync
// at every commit) and with syncing relaxed (=2), each said in the output; the setting the
// server had is put back at the end.
//   bench_periods SOCKET ROOT_CNF DATABASE ROUNDS
#include "bench/support/ClientSession.h"
#include "bench/support/FilledTable.h"
#include "bench/support/Goal.h"
#include "bench/support/RootConnection.h"
#include "bench/support/Series.h"
#include "data/PeriodCommands.h"
#include "data/ServiceAreas.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QString sqlDate(const QDate& d)
{
    return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

void line(const char* what, const Series& ours, const char* peer, const Series& theirs, double goal)
{
    const double ratio = theirs.median() > 0 ? ours.median() / theirs.median() : 0.0;
    std::printf("%-26s %-28s %-36s %-28s %6.2f  %s\n", what, qPrintable(ours.text(3)), peer,
                qPrintable(theirs.text(3)), ratio, qPrintable(goalVerdict(ratio, goal, QStringLiteral("×"))));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "uso: bench_periods SOCKET ROOT_CNF BANCO RODADAS\n");
        return 2;
    }
    const QString rootCnf = QString::fromLocal8Bit(argv[2]);
    const QString database = QString::fromLocal8Bit(argv[3]);
    const int rounds = QString::fromLocal8Bit(argv[4]).toInt();
    // Two passes, each side reading periods of its own.
    if (rounds < 1 || rounds > filled::periods() / 4)
        benchQuit(QStringLiteral("rodadas fora de 1..%1").arg(filled::periods() / 4));
    qputenv("MYSQL_UNIX_PORT", argv[1]);
    db::Connection c;
    connectAsRoot(c, {QStringLiteral("localhost"), rootCnf, database});

    // The table the figures claim: every filled period, none left by an earlier run.
    const qlonglong total = testdb::scalar(c, QStringLiteral("select count(*) from pgmq")).toLongLong();
    const qlonglong periods =
        testdb::scalar(c, QStringLiteral("select count(distinct dt_inicio, dt_termino) from pgmq"))
            .toLongLong();
    std::printf("linhas na tabela: %lld, períodos: %lld\n", total, periods);
    if (total != filled::rows() || periods != filled::periods())
        benchQuit(QStringLiteral("a tabela deveria ter %1 linhas em %2 períodos")
                      .arg(filled::rows())
                      .arg(filled::periods()));

    db::Query q(c);
    q.setObjectName(QStringLiteral("tblPgmq"));
    ScriptedPrompter prompter;
    const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    PeriodCommands commands(q, prompter, locale);
    const QStringList areas = ServiceAreas::comboItems().mid(1);

    const auto selection = [&](const QDate& start) {
        return PeriodCommands::selectionStatement(start, start.addDays(6), locale, c) + QStringLiteral(";\n");
    };
    const auto values = [&](const QString& area, const QDate& start) {
        return QStringLiteral("('%1',1,'C',%2,%3)").arg(area, sqlDate(start), sqlDate(start.addDays(6)));
    };
    const QString insertHead =
        QStringLiteral("insert into pgmq (TX_APS,NR_ASSINANTES,TP_SITUACAO,DT_INICIO,DT_TERMINO) values ");

    const auto scalarText = [&](const char* sql) {
        return testdb::scalar(c, QString::fromLatin1(sql)).toString();
    };
    const QString durabilityBefore = scalarText("select @@global.innodb_flush_log_at_trx_commit");
    const auto expectRows = [](int rows, int expected, const char* what) {
        if (rows != expected)
            benchQuit(QStringLiteral("%1: %2 linhas, esperadas %3")
                          .arg(QLatin1String(what))
                          .arg(rows)
                          .arg(expected));
    };

    // One pass of the rounds at durability `flush` (the server's innodb_flush_log_at_trx_commit),
    // the `pass`th, on periods of its own.
    const auto runPass = [&](int flush, int pass) {
        c.execute(QStringLiteral("SET GLOBAL innodb_flush_log_at_trx_commit = %1").arg(flush));
        if (scalarText("select @@global.innodb_flush_log_at_trx_commit") != QString::number(flush))
            benchQuit(QStringLiteral("o servidor não aceitou innodb_flush_log_at_trx_commit=%1").arg(flush));
        ClientSession client(rootCnf, database);
        Series select, cliSelect, refresh, cliRefresh, create, cliTwenty, cliFewest, close, cliClose;
        for (int i = 0; i < rounds; ++i) {
            // Periods nobody touched: two filled ones far apart, three new ones.
            const int seq = (pass * rounds + i) * 1999;
            const QDate ourPeriod = filled::start(seq % filled::periods());
            const QDate theirPeriod = filled::start((seq + filled::periods() / 2) % filled::periods());
            const int fresh = 3 * (pass * rounds + i);
            const QDate ourNew = filled::freshStart(fresh);
            const QDate theirTwenty = filled::freshStart(fresh + 1);
            const QDate theirFewest = filled::freshStart(fresh + 2);
            const PeriodInput existing{QStringLiteral("x"), ourPeriod, QStringLiteral("x"),
                                       ourPeriod.addDays(6)};
            const PeriodInput created{QStringLiteral("x"), ourNew, QStringLiteral("x"), ourNew.addDays(6)};

            QString twenty = QStringLiteral("start transaction;\n");
            QStringList rows;
            QString closing;
            for (const QString& area : areas) {
                twenty += insertHead + values(area, theirTwenty) + QStringLiteral(";\n");
                rows << values(area, theirFewest);
                closing +=
                    QStringLiteral("update pgmq set TP_SITUACAO='E' where TX_APS='%1' and DT_INICIO=%2 and "
                                   "DT_TERMINO=%3;\n")
                        .arg(area, sqlDate(theirFewest), sqlDate(theirFewest.addDays(6)));
            }
            twenty += QStringLiteral("commit;\n");
            // Three round trips: the check, one INSERT of the twenty rows (one statement is stored
            // whole or not at all without a transaction around it), the re-selection.
            const QString fewest = selection(theirFewest) + insertHead + rows.join(QLatin1Char(',')) +
                                   QStringLiteral(";\n") + selection(theirFewest);

            // Each operation by both sides, one after the other; who goes first alternates.
            const auto both = [i](const std::function<void()>& ours, const std::function<void()>& theirs) {
                inTurn(i, ours, theirs);
            };
            int n = 0;
            both([&] { select.ms.push_back(timeIt([&] { commands.select(existing); })); },
                 [&] {
                     cliSelect.ms.push_back(client.time(selection(theirPeriod), n));
                     expectRows(n, filled::areas, "cliente, seleção");
                 });
            expectRows(q.recordCount(), filled::areas, "seleção");
            both([&] { refresh.ms.push_back(timeIt([&] { commands.refresh(); })); },
                 [&] {
                     cliRefresh.ms.push_back(client.time(selection(theirPeriod), n));
                     expectRows(n, filled::areas, "cliente, releitura");
                 });
            expectRows(q.recordCount(), filled::areas, "atualização");
            both(
                [&] {
                    prompter.setNextAnswers({true});
                    create.ms.push_back(timeIt([&] {
                        if (commands.create(created, ServiceAreas::comboItems()) !=
                            PeriodCommands::Result::Done)
                            benchQuit(QStringLiteral("criação recusada"));
                    }));
                },
                [&] {
                    cliTwenty.ms.push_back(client.time(twenty, n));
                    expectRows(n, 0, "cliente, vinte inserts");
                    cliFewest.ms.push_back(client.time(fewest, n));
                    expectRows(n, filled::areas, "cliente, insert de vinte linhas");
                });
            expectRows(q.recordCount(), filled::areas, "criação");
            both(
                [&] {
                    prompter.setNextAnswers({true});
                    close.ms.push_back(timeIt([&] { commands.closePeriod(); }));
                },
                [&] {
                    cliClose.ms.push_back(client.time(closing, n));
                    expectRows(n, 0, "cliente, encerramento");
                });
        }
        const double marker = client.markers().median();
        for (Series* s : {&cliSelect, &cliRefresh, &cliTwenty, &cliFewest, &cliClose}) {
            for (double& ms : s->ms)
                ms -= marker;
        }
        const bool synced = flush == 1;
        std::printf("\ndurabilidade: innodb_flush_log_at_trx_commit=%d (%s)\n", flush,
                    synced ? "o padrão do servidor: o log vai ao disco a cada commit"
                           : "sincronização relaxada: o log vai ao disco uma vez por segundo");
        std::printf(
            "rodadas: %d (cada lado, alternando quem vai primeiro); ms: mediana (mín–máx); meta: razão "
            "das medianas\n",
            rounds);
        std::printf("cliente: descontada a mediana do marcador sozinho, %.3f ms (%.3f–%.3f)\n", marker,
                    client.markers().min(), client.markers().max());
        std::printf("%-26s %-28s %-36s %-28s %6s  %s\n", "operação", "programa", "par", "par", "razão",
                    "meta");
        line("selecionar período", select, "cliente: mesma seleção", cliSelect, 1.15);
        line("atualizar (refresh)", refresh, "cliente: mesma seleção", cliRefresh, 1.15);
        line("criar período (20 linhas)", create, "cliente: 20 INSERTs numa transação", cliTwenty, 1.0);
        line("criar período (20 linhas)", create, "cliente: select+INSERT de 20+select", cliFewest, 1.2);
        line("encerrar período", close, "cliente: 20 UPDATEs", cliClose, synced ? 1.0 : 1.25);
    };
    runPass(1, 0);
    runPass(2, 1);
    c.execute(QStringLiteral("SET GLOBAL innodb_flush_log_at_trx_commit = %1").arg(durabilityBefore.toInt()));

    const qlonglong made =
        testdb::scalar(c, QStringLiteral("select count(*) from pgmq where dt_inicio >= '2400-01-01' and "
                                         "tp_situacao = 'E'"))
            .toLongLong();
    // Ours and the fewest-trips peer's were closed, in both passes; the twenty-inserts
    // peer's stay open.
    if (made != qlonglong(rounds) * 2 * 2 * filled::areas)
        benchQuit(QStringLiteral("períodos criados e encerrados: %1 linhas").arg(made));
    // And every creation stored its twenty rows: ours and both peers', in both passes.
    const qlonglong created =
        testdb::scalar(c, QStringLiteral("select count(*) from pgmq where dt_inicio >= '2400-01-01'"))
            .toLongLong();
    if (created != qlonglong(rounds) * 2 * 3 * filled::areas)
        benchQuit(QStringLiteral("períodos criados: %1 linhas").arg(created));
    return 0;
}
