// Time and memory of the batch report command: the twenty areas of a period, and one area,
// read from the private server, to one PDF. The whole command as a process (what a scheduled
// job pays, exec to exit) beside the mariadb client process reading the same rows, in
// turns; the same work in process; and, when installed, twenty one-page text-to-PDF
// conversions by LibreOffice's headless converter for comparison.
//
//   scripts/dbserver.sh start <build>/testdb
//   <build>/bin/bench/bench_batch [runs] [peer runs]
#include "data/ServiceAreas.h"
#include "tests/support/TestDb.h"
#include "tools/relatorio/BatchExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace {

const QString database = QStringLiteral("tramelia_bench_lote");

struct Figures
{
    double medianMs = 0;
    double minMs = 0;
    double maxMs = 0;
};

Figures timeRuns(int runs, const std::function<bool()>& once)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!once())
            return {};
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front(), times.back()};
}

void print(const char* what, int runs, const Figures& f)
{
    std::printf("%-40s %4d execuções  mediana %8.2f ms  mín %8.2f ms  máx %8.2f ms\n", what, runs, f.medianMs,
                f.minMs, f.maxMs);
}

long peakKb(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

bool run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// A period of twenty areas with counts of the size a real month has.
void fillPeriod()
{
    testdb::recreateDatabase(database);
    auto connection = testdb::connectRoot(database);
    const QStringList areas = ServiceAreas::comboItems().mid(1);
    for (int i = 0; i < areas.size(); ++i) {
        connection->executePrepared(
            QStringLiteral(
                "INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, tp_situacao, nr_assinantes, nr_01, "
                "nr_02_a, nr_02_b, nr_03_a, nr_03_b, nr_03_c, nr_08_a, nr_09_a, nr_09_b, nr_10_a, "
                "nr_10_b) VALUES (?, '2024-03-01', '2024-03-31', 'C', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?)"),
            {areas[i], 15230 + 911 * i, 212 + i, 480 + 7 * i, 37, 95, 12, 4, 18 + i, 301, 22, 640, 51});
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TRAMELIA_TEST_DB_DIR"))
        qputenv("TRAMELIA_TEST_DB_DIR", TRAMELIA_DEFAULT_DB_DIR);
    if (qEnvironmentVariableIsEmpty("TRAMELIA_SOURCE_DIR"))
        qputenv("TRAMELIA_SOURCE_DIR", TRAMELIA_DEFAULT_SOURCE_DIR);
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const int peerRuns = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "sem pasta temporária\n");
        return 1;
    }
    try {
        fillPeriod();
    } catch (const AppError& e) {
        std::fprintf(stderr, "servidor de teste: %s\n", e.what());
        return 1;
    }
    const QString ini = dir.filePath(QStringLiteral("pgmq.ini"));
    {
        QFile file(ini);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(QStringLiteral("[Servidor]\nHostName=localhost\nDatabase=%1\nUser=root\nPassword=%2\n")
                       .arg(database, testdb::rootPassword())
                       .toUtf8());
    }
    testdb::pointClientAtServer();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("pt_BR.UTF-8"));

    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../tramelia-relatorio");
    const QString pdf = dir.filePath(QStringLiteral("periodo.pdf"));
    const QStringList arguments = {"--inicio", "01/03/2024", "--termino", "31/03/2024",
                                   "--ini",    ini,          "--pdf",     pdf};

    const QStringList oneArea = QStringList(arguments)
                                << QStringLiteral("--aps") << QStringLiteral("COLATINA");
    const QString period = QStringLiteral("select * from pgmq where dt_inicio = '2024/03/01'and dt_termino = "
                                          "'2024/03/31'");
    const auto client = [&](const QString& sql) {
        return QStringList{QStringLiteral("--defaults-file=") + testdb::serverDir() +
                               QStringLiteral("/root.cnf"),
                           database, QStringLiteral("-e"), sql};
    };
    const QStringList clientTwenty = client(period + QStringLiteral(" order by tx_aps"));
    const QStringList clientOne = client(period + QStringLiteral(" and tx_aps = 'COLATINA' order by tx_aps"));
    const QString mariadb = QStringLiteral("mariadb");

    // Exec to exit, each of the four in turn, so that all see the same machine.
    std::vector<double> twenty, twentyPeer, one, onePeer;
    const auto timedRun = [&](std::vector<double>& into, const QString& program, const QStringList& args) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = run(program, args, env);
        into.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        return ok;
    };
    for (int i = 0; i < runs; ++i) {
        if (!timedRun(twenty, tool, arguments) || !timedRun(twentyPeer, mariadb, clientTwenty) ||
            !timedRun(one, tool, oneArea) || !timedRun(onePeer, mariadb, clientOne)) {
            std::fprintf(stderr, "tramelia-relatorio ou o cliente mariadb falhou\n");
            return 1;
        }
    }
    const auto figures = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return Figures{v[v.size() / 2], v.front(), v.back()};
    };
    const Figures command = figures(twenty);
    std::printf("Vinte APS em um PDF: %lld bytes\n", static_cast<long long>(QFile(pdf).size()));
    std::printf("processo inteiro (exec até a saída), %d rodadas alternadas; ms: mediana (mín–máx)\n", runs);
    const auto compare = [](const char* what, const Figures& ours, const Figures& peer) {
        std::printf(
            "  %-34s %8.2f (%.2f–%.2f)   cliente mariadb, mesma seleção %7.2f (%.2f–%.2f)   razão %.1f\n",
            what, ours.medianMs, ours.minMs, ours.maxMs, peer.medianMs, peer.minMs, peer.maxMs,
            ours.medianMs / peer.medianMs);
    };
    compare("tramelia-relatorio, vinte APS", command, figures(twentyPeer));
    compare("tramelia-relatorio, uma APS", figures(one), figures(onePeer));
    std::printf("%-40s pico %ld KB\n", "memória do comando (maior processo filho)", peakKb(RUSAGE_CHILDREN));

    BatchOptions options;
    options.inicio = QDate(2024, 3, 1);
    options.termino = QDate(2024, 3, 31);
    options.iniPath = ini;
    options.pdfPath = dir.filePath(QStringLiteral("em-processo.pdf"));
    const long before = peakKb(RUSAGE_SELF);
    const Figures inProcess = timeRuns(runs, [&] {
        BatchExport(options, QFileInfo(tool).absolutePath()).run();
        return true;
    });
    print("em processo (conexão+seleção+20 PDF)", runs, inProcess);
    std::printf("%-40s pico %ld KB (antes %ld KB)\n", "memória deste processo", peakKb(RUSAGE_SELF), before);

    QString office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (office.isEmpty())
        office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty()) {
        std::printf("libreoffice: não instalado, comparação omitida\n");
        return 0;
    }
    // The same twenty texts, one file each, converted in one call of the converter (its
    // fastest use), with a profile of its own made by a first run that is not timed.
    QProcess texts;
    texts.setProcessEnvironment(env);
    texts.start(tool, QStringList(arguments.mid(0, 6)) << QStringLiteral("--texto"));
    texts.waitForFinished(60000);
    const QStringList blocks = QString::fromUtf8(texts.readAllStandardOutput()).split(QStringLiteral("\f\n"));
    QStringList inputs;
    for (int i = 0; i < blocks.size(); ++i) {
        const QString path = dir.filePath(QStringLiteral("aps%1.txt").arg(i, 2, 10, QLatin1Char('0')));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(blocks[i].toUtf8());
        inputs << path;
    }
    const QStringList officeArguments =
        QStringList{QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("lo")),
                    "--headless",
                    "--convert-to",
                    "pdf",
                    "--outdir",
                    dir.filePath(QStringLiteral("lo-out"))} +
        inputs;
    run(office, officeArguments, env);
    const Figures peer = timeRuns(peerRuns, [&] { return run(office, officeArguments, env); });
    if (peer.medianMs <= 0) {
        std::printf("libreoffice --convert-to pdf: falhou\n");
        return 0;
    }
    print("libreoffice, 20 conversões de 1 página", peerRuns, peer);
    std::printf("%-40s %.1f× mais rápido\n", "tramelia-relatorio", peer.medianMs / command.medianMs);
    return 0;
}
