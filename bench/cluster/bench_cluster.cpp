// Times the period commands on a three-node Galera cluster beside one server, both over
// TCP on loopback and both holding the same 100,000 periods (2,000,000 rows, counted
// before measuring; fewer with BENCH_PERIODS). The program connects to the cluster as an office would, with
// the three nodes in its host setting, so its reads wait for the group's commits. The two sides take turns
// operation by operation (the side that goes first changes every round), each works on periods of its own
// that nothing read or wrote before, and both report the median and range over the same rounds.
//   bench_cluster SINGLE_HOST SINGLE_ROOT_CNF CLUSTER_HOSTS CLUSTER_ROOT_CNF DATABASE ROUNDS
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
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// One copy of the program on one side: its connection, shared query and commands.
struct Side
{
    db::Connection connection;
    db::Query query{connection};
    ScriptedPrompter prompter;
    PeriodCommands commands{query, prompter, QLocale(QLocale::Portuguese, QLocale::Brazil)};
    Series select, refresh, create, close;

    explicit Side(const BenchServer& server)
    {
        connectAsRoot(connection, server);
        query.setObjectName(QStringLiteral("tblPgmq"));
    }

    // The table the figures claim: every filled period, none left by an earlier run.
    void checkTable(const char* name)
    {
        const qlonglong total =
            testdb::scalar(connection, QStringLiteral("select count(*) from pgmq")).toLongLong();
        const qlonglong periods =
            testdb::scalar(connection,
                           QStringLiteral("select count(distinct dt_inicio, dt_termino) from pgmq"))
                .toLongLong();
        std::printf("%s: linhas na tabela: %lld, períodos: %lld\n", name, total, periods);
        if (total != qlonglong(filled::periods()) * filled::areas || periods != filled::periods())
            benchQuit(QStringLiteral("%1: a tabela deveria ter %2 linhas em %3 períodos")
                          .arg(QLatin1String(name))
                          .arg(filled::rows())
                          .arg(filled::periods()));
    }

    void expectRows(int expected, const char* what)
    {
        if (query.recordCount() != expected)
            benchQuit(QStringLiteral("%1: %2 linhas, esperadas %3")
                          .arg(QLatin1String(what))
                          .arg(query.recordCount())
                          .arg(expected));
    }

    void selectPeriod(const QDate& start)
    {
        const PeriodInput period{QStringLiteral("x"), start, QStringLiteral("x"), start.addDays(6)};
        select.ms.push_back(timeIt([&] { commands.select(period); }));
        expectRows(filled::areas, "seleção");
    }

    void refreshPeriod()
    {
        refresh.ms.push_back(timeIt([&] { commands.refresh(); }));
        expectRows(filled::areas, "atualização");
    }

    void createPeriod(const QDate& start)
    {
        const PeriodInput period{QStringLiteral("x"), start, QStringLiteral("x"), start.addDays(6)};
        prompter.setNextAnswers({true});
        create.ms.push_back(timeIt([&] {
            if (commands.create(period, ServiceAreas::comboItems()) != PeriodCommands::Result::Done)
                benchQuit(QStringLiteral("criação recusada"));
        }));
        expectRows(filled::areas, "criação");
    }

    void closePeriod()
    {
        prompter.setNextAnswers({true});
        close.ms.push_back(timeIt([&] { commands.closePeriod(); }));
    }

    qlonglong closedFresh()
    {
        return testdb::scalar(connection,
                              QStringLiteral("select count(*) from pgmq where dt_inicio >= '2400-01-01' "
                                             "and tp_situacao = 'E'"))
            .toLongLong();
    }
};

// Goal: no command more than 2.5 times its single-server median.
void line(const char* what, const Series& single, const Series& cluster)
{
    const double ratio = single.median() > 0 ? cluster.median() / single.median() : 0.0;
    std::printf("%-26s %-28s %-28s %6.2f  %s\n", what, qPrintable(single.text(3)),
                qPrintable(cluster.text(3)), ratio, qPrintable(goalVerdict(ratio, 2.5, QStringLiteral("×"))));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 7) {
        std::fprintf(
            stderr,
            "uso: bench_cluster HOST_UNICO ROOT_CNF_UNICO HOSTS_CLUSTER ROOT_CNF_CLUSTER BANCO RODADAS\n");
        return 2;
    }
    const auto arg = [&](int i) { return QString::fromLocal8Bit(argv[i]); };
    const QString database = arg(5);
    const int rounds = arg(6).toInt();
    if (rounds < 1 || rounds > filled::periods() / 2)
        benchQuit(QStringLiteral("rodadas fora de 1..%1").arg(filled::periods() / 2));

    Side single(BenchServer{arg(1), arg(2), database});
    Side cluster(BenchServer{arg(3), arg(4), database});
    if (single.connection.isClusterNode() || !cluster.connection.isClusterNode())
        benchQuit(QStringLiteral("o servidor único deveria ser um servidor comum e o cluster um nó Galera"));
    single.checkTable("servidor único");
    cluster.checkTable("cluster");
    std::printf("cluster: conectado a %s\n", qPrintable(cluster.connection.serverName()));

    for (int i = 0; i < rounds; ++i) {
        // Periods nobody touched: a filled one for each side, far apart, and a new one each.
        const int seq = (i * 1999) % filled::periods();
        const auto existing = [&](const Side& s) {
            return filled::start(&s == &single ? seq : (seq + filled::periods() / 2) % filled::periods());
        };
        const auto fresh = [&](const Side& s) { return filled::freshStart(2 * i + (&s == &single ? 0 : 1)); };
        // Each operation by both sides, one after the other; who goes first alternates.
        const bool singleFirst = i % 2 == 0;
        const auto both = [&](const std::function<void(Side&)>& op) {
            op(singleFirst ? single : cluster);
            op(singleFirst ? cluster : single);
        };
        both([&](Side& s) { s.selectPeriod(existing(s)); });
        both([&](Side& s) { s.refreshPeriod(); });
        both([&](Side& s) { s.createPeriod(fresh(s)); });
        both([&](Side& s) { s.closePeriod(); });
    }
    for (Side* s : {&single, &cluster}) {
        if (s->closedFresh() != qlonglong(rounds) * filled::areas)
            benchQuit(QStringLiteral("períodos criados e encerrados: %1 linhas").arg(s->closedFresh()));
    }

    std::printf("rodadas: %d (cada lado, alternando quem vai primeiro); ms: mediana (mín–máx)\n", rounds);
    std::printf("%-26s %-28s %-28s %6s  %s\n", "operação", "servidor único", "cluster de 3 nós", "razão",
                "meta");
    line("selecionar período", single.select, cluster.select);
    line("atualizar (refresh)", single.refresh, cluster.refresh);
    line("criar período (20 linhas)", single.create, cluster.create);
    line("encerrar período", single.close, cluster.close);
    return 0;
}
