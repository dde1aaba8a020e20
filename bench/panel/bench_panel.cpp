// Times the indicator panel against a real server holding 100,000 periods of twenty areas
// (2,000,000 rows), beside the mariadb command-line client sending the same statements:
// in one session of its own for the steps inside the program, as a process of its own for
// the batch command (exec to exit). The two sides take turns step by step, the side that
// goes first changing every round, and each reads periods and areas of its own; every
// figure is the median and range over the same rounds.
// The Tendência tab's read (every area over the 24 periods up to one) is timed beside the
// client sending the same statement, with the same bound.
// The history is read twice per round: an area each side has not read in the round (its
// index pages in the buffer pool or not, alike for both sides), and an area both sides
// read right after an untimed read of it (warm: its pages in the pool for both).
//   bench_panel SOCKET ROOT_CNF DATABASE ROUNDS
#include "bench/support/ClientSession.h"
#include "bench/support/FilledTable.h"
#include "bench/support/Goal.h"
#include "bench/support/ProcessRun.h"
#include "bench/support/RootConnection.h"
#include "bench/support/Series.h"
#include "data/PanelData.h"
#include "data/PanelTrend.h"
#include "data/PeriodCommands.h"
#include "data/ServiceAreas.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "forms/ufrmPainel.h"
#include "panel/HistoryChartView.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// `goal` 0: no goal was set for this step, and the line says so.
void line(const char* what, const Series& ours, double goal, const char* peer, const Series* theirs)
{
    const QString target = goal > 0 ? goalVerdict(ours.median(), goal, QStringLiteral(" ms"))
                                    : QStringLiteral("sem meta definida");
    const QString ratio = theirs && theirs->median() > 0
                              ? QString::number(ours.median() / theirs->median(), 'f', 2)
                              : QStringLiteral("—");
    std::printf("%-34s %-24s %-22s %-36s %-24s %6s\n", what, qPrintable(ours.text(2)), qPrintable(target),
                peer, theirs ? qPrintable(theirs->text(2)) : "—", qPrintable(ratio));
}

void expectRows(qsizetype rows, qsizetype expected, const char* what)
{
    if (rows != expected)
        benchQuit(
            QStringLiteral("%1: %2 linhas, esperadas %3").arg(QLatin1String(what)).arg(rows).arg(expected));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "uso: bench_panel SOCKET ROOT_CNF BANCO RODADAS\n");
        return 2;
    }
    const QString socket = QString::fromLocal8Bit(argv[1]);
    const QString rootCnf = QString::fromLocal8Bit(argv[2]);
    const QString database = QString::fromLocal8Bit(argv[3]);
    const int rounds = QString::fromLocal8Bit(argv[4]).toInt();
    if (rounds < 1 || rounds > 1000)
        benchQuit(QStringLiteral("rodadas fora de 1..1000"));
    qputenv("MYSQL_UNIX_PORT", argv[1]);
    const QString password = rootPasswordIn(rootCnf);
    db::Connection c;
    connectAsRoot(c, {QStringLiteral("localhost"), rootCnf, database});

    // The table the figures claim: 100,000 periods of the twenty areas, each area in every
    // period.
    const QStringList areas = ServiceAreas::comboItems().mid(1);
    const qlonglong total = testdb::scalar(c, QStringLiteral("select count(*) from pgmq")).toLongLong();
    const qlonglong periods =
        testdb::scalar(c, QStringLiteral("select count(distinct dt_inicio, dt_termino) from pgmq"))
            .toLongLong();
    std::printf("linhas na tabela: %lld, períodos: %lld\n", total, periods);
    if (total != filled::rows() || periods != filled::periods() || areas.size() != filled::areas)
        benchQuit(QStringLiteral("a tabela deveria ter %1 linhas em %2 períodos de 20 APS")
                      .arg(filled::rows())
                      .arg(filled::periods()));

    const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(locale);
    ScriptedPrompter prompter;
    ClientSession client(rootCnf, database);
    const auto selection = [&](const QDate& start) {
        return PeriodCommands::selectionStatement(start, start.addDays(6), locale, c);
    };
    const auto history = [&](const QString& area) { return PanelData::historyStatement(area, c); };

    // A window that stays open on its Histórico tab, where an area is picked in the combo
    // as the user does.
    // Its controls are private: the combo is found by name once, outside the timings.
    std::unique_ptr<TfrmPainel> open;
    QComboBox* openAreas = nullptr;
    {
        db::Query period(c);
        period.setSql(selection(filled::start(7)));
        period.open();
        QVector<PanelRow> rows = PanelData::readRows(period);
        expectRows(rows.size(), filled::areas, "janela aberta, período");
        open = std::make_unique<TfrmPainel>(c, prompter, rows, rows.first().aps);
        open->show();
        auto* tabs = open->findChild<QTabWidget*>(QStringLiteral("pgcPainel"));
        openAreas = open->findChild<QComboBox*>(QStringLiteral("cmbAps"));
        if (!tabs || !openAreas)
            benchQuit(QStringLiteral("o painel não tem as abas ou a lista de áreas"));
        tabs->setCurrentIndex(1);
        expectRows(open->historyRows().size(), filled::periods(), "janela aberta, histórico");
        app.processEvents();
    }
    // The two history charts as the window lays them out, side by side.
    QWidget charts;
    auto* chartIrs = new HistoryChartView(panelCharts::Indicator::Irs, locale, &charts);
    auto* chartIredc = new HistoryChartView(panelCharts::Indicator::Iredc, locale, &charts);
    auto* chartsLayout = new QHBoxLayout(&charts);
    chartsLayout->addWidget(chartIrs);
    chartsLayout->addWidget(chartIredc);
    charts.resize(1080, 420);
    charts.show();
    app.processEvents();

    QTemporaryDir dir;
    if (!dir.isValid())
        benchQuit(QStringLiteral("sem pasta temporária"));
    const QString ini = dir.filePath(QStringLiteral("pgmq.ini"));
    {
        QFile file(ini);
        if (!file.open(QIODevice::WriteOnly))
            benchQuit(QStringLiteral("sem ") + ini);
        file.write(QStringLiteral("[Servidor]\nHostName=localhost\nDatabase=%1\nUser=root\nPassword=%2\n")
                       .arg(database, password)
                       .toUtf8());
    }
    const QStringList childEnvironment = {QStringLiteral("LC_ALL=pt_BR.UTF-8"),
                                          QStringLiteral("MYSQL_UNIX_PORT=") + socket};
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../tramelia-relatorio");
    const QString csv = dir.filePath(QStringLiteral("periodo.csv"));
    const QString mariadb = QStringLiteral("mariadb");

    Series trendRead, cliTrend;
    Series opened, cliOpened, read, cliRead, warm, cliWarm, painted, picked, cliPicked, command, cliCommand;
    // The batch command's processor time and peak memory (MB), and the client's.
    Series commandCpu, cliCommandCpu, commandPeak, cliCommandPeak;
    for (int i = 0; i < rounds; ++i) {
        // Periods and areas of each side's own; a period nobody read before.
        const QDate ourPeriod = filled::start((i * 1999 + 11) % filled::periods());
        const QDate theirPeriod = filled::start((i * 1999 + 11 + filled::periods() / 2) % filled::periods());
        const QDate ourCsv = filled::start((i * 1999 + 23) % filled::periods());
        const QDate theirCsv = filled::start((i * 1999 + 23 + filled::periods() / 2) % filled::periods());
        const QString ourArea = areas[(2 * i) % filled::areas];
        const QString theirArea = areas[(2 * i + 1) % filled::areas];
        const auto both = [i](const std::function<void()>& ours, const std::function<void()>& theirs) {
            inTurn(i, ours, theirs);
        };
        int n = 0;

        // The panel opens as the main window's button opens it: the period's rows are read,
        // then the window is built and painted on its Período tab; the history waits for
        // its own tab.
        both(
            [&] {
                std::unique_ptr<TfrmPainel> panel;
                QSize size;
                opened.ms.push_back(timeIt([&] {
                    db::Query period(c);
                    period.setSql(selection(ourPeriod));
                    period.open();
                    QVector<PanelRow> rows = PanelData::readRows(period);
                    const QString area = rows.value(0).aps;
                    panel = std::make_unique<TfrmPainel>(c, prompter, std::move(rows), area);
                    panel->show();
                    size = panel->grab().size();
                }));
                expectRows(panel->periodRows().size(), filled::areas, "painel, período");
                expectRows(panel->historyRows().size(), 0, "painel, histórico antes da aba");
                if (size != panel->size() || size.isEmpty())
                    benchQuit(QStringLiteral("painel não pintado"));
                app.processEvents();
            },
            [&] {
                cliOpened.ms.push_back(client.time(selection(theirPeriod) + QStringLiteral(";\n"), n));
                expectRows(n, filled::areas, "cliente, painel");
            });

        // One area's history read, each side an area of its own that it has not read in this
        // round: its index pages may be in the buffer pool from an earlier round or not.
        QVector<PanelRow> rowsHistory;
        both([&] { read.ms.push_back(timeIt([&] { rowsHistory = PanelData::readHistory(c, ourArea); })); },
             [&] {
                 cliRead.ms.push_back(client.time(history(theirArea) + QStringLiteral(";\n"), n));
                 expectRows(n, filled::periods(), "cliente, histórico");
             });
        expectRows(rowsHistory.size(), filled::periods(), "histórico");

        // Warm: both sides read the same area just read once more, untimed, by the client,
        // so that its index pages are in the buffer pool for both.
        const QString warmArea = areas[(2 * i + 7) % filled::areas];
        client.time(history(warmArea) + QStringLiteral(";\n"), n);
        expectRows(n, filled::periods(), "cliente, aquecimento");
        QVector<PanelRow> warmRows;
        both([&] { warm.ms.push_back(timeIt([&] { warmRows = PanelData::readHistory(c, warmArea); })); },
             [&] {
                 cliWarm.ms.push_back(client.time(history(warmArea) + QStringLiteral(";\n"), n));
                 expectRows(n, filled::periods(), "cliente, histórico aquecido");
             });
        expectRows(warmRows.size(), filled::periods(), "histórico aquecido");

        // Its two charts drawn from the rows read (no statement: no peer).
        painted.ms.push_back(timeIt([&] {
            chartIrs->setRows(rowsHistory);
            chartIredc->setRows(rowsHistory);
            charts.grab();
        }));
        if (chartIrs->shownPoints() < 2 || chartIrs->shownPoints() > 2 * charts.width() + 2)
            benchQuit(QStringLiteral("gráfico com %1 pontos").arg(chartIrs->shownPoints()));
        app.processEvents();

        // Another area picked in the open window: read, charts and table, painted.
        const QString pickedArea = areas[(2 * i + 3) % filled::areas];
        both(
            [&] {
                picked.ms.push_back(timeIt([&] {
                    openAreas->setCurrentIndex(openAreas->findText(pickedArea));
                    open->grab();
                }));
                if (open->historyArea() != pickedArea)
                    benchQuit(QStringLiteral("o painel não mostrou ") + pickedArea);
                expectRows(open->historyRows().size(), filled::periods(), "painel, APS escolhida");
                app.processEvents();
            },
            [&] {
                cliPicked.ms.push_back(
                    client.time(history(areas[(2 * i + 4) % filled::areas]) + QStringLiteral(";\n"), n));
                expectRows(n, filled::periods(), "cliente, APS escolhida");
            });

        // The Tendência tab's read: every area over the 24 periods up to one (480 rows), each
        // side up to a period of its own that no step before read.
        {
            const int seq = 30 + (i * 3119 + 101) % (filled::periods() - 30);
            const QDate ourEnd = filled::start(seq);
            const QDate theirEnd =
                filled::start(30 + (seq + filled::periods() / 2) % (filled::periods() - 30));
            PanelTrend trend;
            both(
                [&] {
                    trendRead.ms.push_back(timeIt([&] {
                        trend = PanelTrend::read(c, {ourEnd, ourEnd.addDays(6)}, PanelTrend::longCount);
                    }));
                },
                [&] {
                    cliTrend.ms.push_back(client.time(
                        PanelTrend::statement({theirEnd, theirEnd.addDays(6)}, PanelTrend::longCount,
                                              PanelTrend::scanBound(PanelTrend::longCount)) +
                            QStringLiteral(";\n"),
                        n));
                    expectRows(n, PanelTrend::longCount * filled::areas, "cliente, tendência");
                });
            expectRows(trend.periods().size(), PanelTrend::longCount, "tendência, períodos");
            expectRows(trend.rows().size(), PanelTrend::longCount * filled::areas, "tendência, linhas");
            if (trend.periods().last().inicio != ourEnd)
                benchQuit(QStringLiteral("a tendência não termina no período pedido"));
        }

        // tramelia-relatorio --csv of a period, exec to exit, beside the client process
        // reading the same rows (`mariadb -B -e`); each side's output is checked.
        both(
            [&] {
                const QStringList arguments = {
                    QStringLiteral("--inicio"),  ourCsv.toString(QStringLiteral("dd/MM/yyyy")),
                    QStringLiteral("--termino"), ourCsv.addDays(6).toString(QStringLiteral("dd/MM/yyyy")),
                    QStringLiteral("--ini"),     ini,
                    QStringLiteral("--csv"),     csv};
                QFile::remove(csv);
                const ProcessRun run = runProcess(tool, arguments, {}, childEnvironment);
                if (!run.ok)
                    benchQuit(QStringLiteral("tramelia-relatorio --csv falhou"));
                QFile file(csv);
                if (!file.open(QIODevice::ReadOnly))
                    benchQuit(QStringLiteral("sem ") + csv);
                expectRows(file.readAll().count("\r\n"), filled::areas + 1, "CSV, linhas com o cabeçalho");
                command.ms.push_back(run.wallMs);
                commandCpu.ms.push_back(run.cpuMs);
                commandPeak.ms.push_back(static_cast<double>(run.peakKb) / 1024.0);
            },
            [&] {
                const QStringList arguments = {QStringLiteral("--defaults-file=") + rootCnf, database,
                                               QStringLiteral("-B"), QStringLiteral("-e"),
                                               selection(theirCsv)};
                const QString out = dir.filePath(QStringLiteral("cliente.tsv"));
                const ProcessRun run = runProcess(mariadb, arguments, out, childEnvironment);
                if (!run.ok)
                    benchQuit(QStringLiteral("o cliente mariadb falhou"));
                QFile file(out);
                if (!file.open(QIODevice::ReadOnly))
                    benchQuit(QStringLiteral("sem ") + out);
                expectRows(file.readAll().count('\n'), filled::areas + 1,
                           "cliente -B -e, linhas com o cabeçalho");
                cliCommand.ms.push_back(run.wallMs);
                cliCommandCpu.ms.push_back(run.cpuMs);
                cliCommandPeak.ms.push_back(static_cast<double>(run.peakKb) / 1024.0);
            });
    }
    open.reset();

    const double marker = client.markers().median();
    for (Series* s : {&cliOpened, &cliRead, &cliWarm, &cliPicked, &cliTrend}) {
        for (double& ms : s->ms)
            ms -= marker;
    }
    std::printf("rodadas: %d (cada lado, alternando quem vai primeiro); ms: mediana (mín–máx); meta: "
                "mediana até\n",
                rounds);
    std::printf("cliente: descontada a mediana do marcador sozinho, %.3f ms (%.3f–%.3f)\n", marker,
                client.markers().min(), client.markers().max());
    std::printf("%-34s %-24s %-18s %-36s %-24s %6s\n", "operação", "programa", "meta (ms)", "par", "par",
                "razão");
    std::printf(
        "servidor: innodb_buffer_pool_size %s MB; tabela e índices: %s MB\n",
        qPrintable(QString::number(
            testdb::scalar(c, QStringLiteral("select @@innodb_buffer_pool_size")).toLongLong() / 1048576)),
        qPrintable(testdb::scalar(c, QStringLiteral("select round((data_length + index_length) / 1048576) "
                                                    "from information_schema.tables where table_schema = "
                                                    "database() and table_name = 'pgmq'"))
                       .toString()));
    std::printf("histórico: %s\n", qPrintable(PanelData::historyStatement(areas.first(), c)));
    line("abrir o painel (20 APS, aba Período)", opened, 60, "cliente: mesma seleção", &cliOpened);
    line("ler o histórico, APS não lida na rodada", read, 150, "cliente: mesma instrução, idem", &cliRead);
    line("ler o histórico, páginas no buffer", warm, 150, "cliente: mesma instrução, mesma APS", &cliWarm);
    std::printf("tendência: %s\n", qPrintable(PanelTrend::statement(
                                       {filled::start(100), filled::start(106)}, PanelTrend::longCount,
                                       PanelTrend::scanBound(PanelTrend::longCount))));
    line("ler a tendência (20 APS x 24)", trendRead, 300, "cliente: mesma instrução", &cliTrend);
    line("pintar os dois gráficos", painted, 300, "(sem instrução: sem par)", nullptr);
    line("escolher outra APS (ler+pintar)", picked, 0, "cliente: mesma seleção", &cliPicked);
    line("tramelia-relatorio --csv, relógio", command, 0, "processo mariadb -B -e, mesma seleção",
         &cliCommand);
    const double cpuRatio = cliCommandCpu.median() > 0 ? commandCpu.median() / cliCommandCpu.median() : 0;
    std::printf("%-34s %-24s %-22s %-36s %-24s %6.2f\n", "tramelia-relatorio --csv, processador",
                qPrintable(commandCpu.text(2)), qPrintable(goalVerdict(cpuRatio, 1.5, QStringLiteral("×"))),
                "processo mariadb -B -e, mesma seleção", qPrintable(cliCommandCpu.text(2)), cpuRatio);
    std::printf("%-34s %-24s %-22s %-36s %-24s %6.2f\n", "tramelia-relatorio --csv, pico (MB)",
                qPrintable(commandPeak.text(1)),
                qPrintable(goalVerdict(commandPeak.median(), 15, QStringLiteral(" MB"))),
                "processo mariadb -B -e, mesma seleção", qPrintable(cliCommandPeak.text(1)),
                cliCommandPeak.median() > 0 ? commandPeak.median() / cliCommandPeak.median() : 0.0);
    return 0;
}
