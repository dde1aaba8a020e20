// Selects one period of twenty areas ROUNDS times through the program's data set, on a table
// of its own (a few periods in the database bench_rows of the server in SERVER_DIR, as
// scripts/dbserver.sh leaves it), and prints the median read. Its purpose is the instruction
// count of turning rows into values, which does not depend on the machine's load:
//   valgrind --tool=callgrind --toggle-collect='db::Query::fetch()' bench_rows SERVER_DIR 200
// counts only the reading of the rows on this thread, not the server's answer.
//   bench_rows SERVER_DIR ROUNDS
#include "bench/support/ClientSession.h"
#include "bench/support/Series.h"
#include "data/PeriodCommands.h"
#include "data/ServiceAreas.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "uso: bench_rows PASTA_DO_SERVIDOR RODADAS\n");
        return 2;
    }
    const int rounds = QString::fromLocal8Bit(argv[2]).toInt();
    if (rounds < 1)
        benchQuit(QStringLiteral("rodadas: um número a partir de 1"));
    qputenv("TRAMELIA_TEST_DB_DIR", argv[1]);
    if (!qEnvironmentVariableIsSet("TRAMELIA_SOURCE_DIR"))
        qputenv("TRAMELIA_SOURCE_DIR", TRAMELIA_DEFAULT_SOURCE_DIR);

    const QStringList areas = ServiceAreas::comboItems().mid(1);
    const QDate start(2024, 3, 1);
    QStringList values;
    // The period read and the ones beside it, so that the statement picks twenty of sixty.
    for (int period = -1; period <= 1; ++period) {
        const QDate from = start.addDays(qint64{7} * period);
        for (const QString& area : areas)
            values << QStringLiteral("('%1','%2','%3','E',1000,%4)")
                          .arg(area, from.toString(Qt::ISODate), from.addDays(6).toString(Qt::ISODate))
                          .arg(values.size());
    }
    auto c = testdb::freshDatabase(QStringLiteral("bench_rows"));
    testdb::resetPgmq(*c, QStringLiteral("(tx_aps, dt_inicio, dt_termino, tp_situacao, nr_assinantes, "
                                         "nr_02_a) VALUES ") +
                              values.join(QLatin1Char(',')));

    const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    db::Query q(*c);
    q.setObjectName(QStringLiteral("tblPgmq"));
    q.setSql(PeriodCommands::selectionStatement(start, start.addDays(6), locale, *c));
    q.open();
    Series reads;
    for (int i = 0; i < rounds; ++i) {
        reads.ms.push_back(timeIt([&] { q.refresh(); }));
        if (q.recordCount() != areas.size())
            benchQuit(QStringLiteral("%1 linhas lidas, esperadas %2").arg(q.recordCount()).arg(areas.size()));
    }
    std::printf("ler um período de %lld linhas, %d vezes; ms: mediana (mín–máx) %s\n",
                static_cast<long long>(areas.size()), rounds, qPrintable(reads.text(3)));
    return 0;
}
