// Times the period commands against a real server holding a large table, beside the same
// statements sent by the mariadb command-line client in one session.
//   bench_periods SOCKET ROOT_CNF DATABASE ROUNDS
#include "data/PeriodCommands.h"
#include "data/ServiceAreas.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "tests/support/ScriptedPrompter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Milliseconds the command-line client needs for `statements`, in one session, per round.
double cliPerRound(const QString& rootCnf, const QString& database, const QString& statements, int rounds)
{
    const auto run = [&](const QString& script) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(QStringLiteral("mariadb"), {QStringLiteral("--defaults-file=") + rootCnf, database});
        p.waitForStarted();
        p.write(script.toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(600000);
        return static_cast<double>(t.nsecsElapsed()) / 1e6;
    };
    QString many;
    for (int i = 0; i < rounds; ++i)
        many += statements.arg(i);
    const double empty = run(QStringLiteral("select 1;\n"));
    return (run(many) - empty) / rounds;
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
    qputenv("MYSQL_UNIX_PORT", argv[1]);
    QFile cnf(rootCnf);
    cnf.open(QIODevice::ReadOnly);
    const QString password = QRegularExpression(QStringLiteral("password=(.*)"))
                                 .match(QString::fromUtf8(cnf.readAll()))
                                 .captured(1)
                                 .trimmed();

    db::Connection c;
    c.setLibraryLocation(QStringLiteral(TRAMELIA_SYSTEM_CLIENT_LIBRARY));
    c.setHostName(QStringLiteral("localhost"));
    c.setUser(QStringLiteral("root"));
    c.setPassword(password);
    c.setDatabase(database);
    c.connect();
    db::Query q(c);
    q.setObjectName(QStringLiteral("tblPgmq"));
    ScriptedPrompter prompter;
    PeriodCommands commands(q, prompter, QLocale(QLocale::Portuguese, QLocale::Brazil));

    std::vector<double> select, create, close, refresh;
    QElapsedTimer t;
    for (int i = 0; i < rounds; ++i) {
        // A period that exists (from the fill) and a new one far from the filled range.
        const QDate start = QDate(2000, 1, 1).addDays(i * 7);
        const PeriodInput existing{QStringLiteral("x"), start, QStringLiteral("x"), start.addDays(6)};
        const QDate fresh = QDate(2300, 1, 1).addDays(i * 7);
        const PeriodInput created{QStringLiteral("x"), fresh, QStringLiteral("x"), fresh.addDays(6)};

        t.start();
        commands.select(existing);
        select.push_back(t.nsecsElapsed() / 1e6);

        t.start();
        commands.refresh();
        refresh.push_back(t.nsecsElapsed() / 1e6);

        prompter.setNextAnswers({true});
        t.start();
        commands.create(created, ServiceAreas::comboItems());
        create.push_back(t.nsecsElapsed() / 1e6);

        prompter.setNextAnswers({true});
        t.start();
        commands.closePeriod();
        close.push_back(t.nsecsElapsed() / 1e6);
    }

    // The same statements from the command-line client, in one session.
    const QString selectSql = QStringLiteral(
        "select * from pgmq where dt_inicio = '2000/01/01'and dt_termino = '2000/01/07' order by tx_aps;\n");
    QString insertSql = QStringLiteral("start transaction;\n");
    for (const QString& area : ServiceAreas::comboItems().mid(1))
        insertSql +=
            QStringLiteral("insert into pgmq (tx_aps,nr_assinantes,tp_situacao,dt_inicio,dt_termino) values "
                           "('%1',1,'C','2500-01-01' + interval %2 day,'2500-01-07' + interval %2 day);\n")
                .arg(area, QStringLiteral("%1"));
    insertSql += QStringLiteral("commit;\n");
    QString updateSql;
    for (const QString& area : ServiceAreas::comboItems().mid(1))
        updateSql +=
            QStringLiteral("update pgmq set tp_situacao='E' where tx_aps='%1' and dt_inicio='2500-01-01' + "
                           "interval %2 day and dt_termino='2500-01-07' + interval %2 day;\n")
                .arg(area, QStringLiteral("%1"));

    const double cliSelect = cliPerRound(rootCnf, database, selectSql, rounds);
    const double cliInsert = cliPerRound(rootCnf, database, insertSql, rounds);
    const double cliUpdate = cliPerRound(rootCnf, database, updateSql, rounds);

    std::printf("rodadas: %d\n", rounds);
    std::printf("%-28s %10s %14s %8s\n", "operação", "mediana ms", "cliente ms", "razão");
    const auto line = [](const char* name, double ours, double cli) {
        std::printf("%-28s %10.3f %14.3f %8.2f\n", name, ours, cli, cli > 0 ? ours / cli : 0.0);
    };
    line("selecionar período", median(select), cliSelect);
    line("atualizar (refresh)", median(refresh), cliSelect);
    line("criar período (20 linhas)", median(create), cliInsert);
    line("encerrar período", median(close), cliUpdate);
    return 0;
}
