// Time and memory of the batch report command as whole processes, exec to exit: the twenty
// areas of a period, and one area (a one-page report), read from the private server to a
// PDF, each beside its peers, every process timed alike and the sides taking turns (the one
// that goes first changes every round). Peers: the mariadb client process reading the same
// rows; when installed (BENCH_PEERS=1 scripts/bench.sh), the same rows read and the same
// summary text converted to PDF by iconv + enscript + ps2pdf, and by LibreOffice's headless
// converter (its Writer part). Every run's output is checked before its time counts (the
// PDF exists and has its pages, the client printed its rows); a peer that fails is reported
// as "falhou", with no ratio.
//
//   scripts/dbserver.sh start <build>/testdb
//   <build>/bin/bench/bench_batch [runs] [office runs]
#include "bench/support/Goal.h"
#include "bench/support/ProcessRun.h"
#include "bench/support/Series.h"
#include "data/ServiceAreas.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString database = QStringLiteral("tramelia_bench_lote");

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

// The pages of a PDF by pdfinfo; 0 when it is missing or not a PDF.
int pdfPages(const QString& path)
{
    if (!QFile::exists(path))
        return 0;
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    if (!info.waitForFinished(60000) || info.exitCode() != 0)
        return 0;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(info.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

qsizetype lines(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : -1;
}

// One side of a comparison: its runs, and whether every run's output was right.
struct Side
{
    explicit Side(const char* sideName) : name(sideName) {}

    const char* name;
    std::function<bool()> once; // runs it and checks its output
    Series wall, cpu, peakMb;
    bool failed = false;
    QString why;

    void run()
    {
        if (failed)
            return;
        if (!once())
            failed = true;
    }
    void record(const ProcessRun& r)
    {
        wall.ms.push_back(r.wallMs);
        cpu.ms.push_back(r.cpuMs);
        peakMb.ms.push_back(static_cast<double>(r.peakKb) / 1024.0);
    }
    bool fail(const QString& reason)
    {
        why = reason;
        return false;
    }
};

// Ours beside a peer: the peer's figures and the ratio of the medians only when every one of
// its runs gave the right output; the goal against the peer's median, when there is one.
void compare(const Side& ours, const Side& peer, double goal)
{
    if (ours.failed) {
        std::printf("  %-34s falhou: %s\n", ours.name, qPrintable(ours.why));
        return;
    }
    if (peer.failed) {
        const QString target = goal > 0 ? QStringLiteral("meta ≤ %1× não verificada").arg(goal, 0, 'f', 2)
                                        : QStringLiteral("sem meta definida");
        std::printf("  %-34s %-26s  %-44s falhou (%s); sem razão  %s\n", ours.name,
                    qPrintable(ours.wall.text(1)), peer.name, qPrintable(peer.why), qPrintable(target));
        return;
    }
    const double ratio = ours.wall.median() / peer.wall.median();
    const QString target =
        goal > 0 ? goalVerdict(ratio, goal, QStringLiteral("×")) : QStringLiteral("sem meta definida");
    std::printf("  %-34s %-26s  %-44s %-26s razão %5.2f  %s\n", ours.name, qPrintable(ours.wall.text(1)),
                peer.name, qPrintable(peer.wall.text(1)), ratio, qPrintable(target));
    std::printf("  %-34s processador %-14s pico %-6.1f MB    %-32s processador %-14s pico %.1f MB\n", "",
                qPrintable(ours.cpu.text(1)), ours.peakMb.median(), "", qPrintable(peer.cpu.text(1)),
                peer.peakMb.median());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("TRAMELIA_TEST_DB_DIR"))
        qputenv("TRAMELIA_TEST_DB_DIR", TRAMELIA_DEFAULT_DB_DIR);
    if (qEnvironmentVariableIsEmpty("TRAMELIA_SOURCE_DIR"))
        qputenv("TRAMELIA_SOURCE_DIR", TRAMELIA_DEFAULT_SOURCE_DIR);
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int officeRuns = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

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
    const QStringList env = {QStringLiteral("LC_ALL=pt_BR.UTF-8")};
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../tramelia-relatorio");
    const QString rootCnf = testdb::serverDir() + QStringLiteral("/root.cnf");
    const QStringList period = {"--inicio", "01/03/2024", "--termino", "31/03/2024", "--ini", ini};
    const QStringList oneArea = {QStringLiteral("--aps"), QStringLiteral("COLATINA")};
    const QString select = QStringLiteral("select * from pgmq where dt_inicio = '2024/03/01'and dt_termino = "
                                          "'2024/03/31'");
    const QString selectTwenty = select + QStringLiteral(" order by tx_aps");
    const QString selectOne = select + QStringLiteral(" and tx_aps = 'COLATINA' order by tx_aps");
    const auto quoted = [](const QString& text) {
        return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
               QLatin1Char('\'');
    };
    const QString clientCommand =
        QStringLiteral("mariadb --defaults-file=%1 %2 -B -e ").arg(quoted(rootCnf), database);

    // The pages of each report, and the summary texts the converters start from: what our
    // command itself writes for the period (--texto), one file per area.
    QStringList texts;
    {
        const QString out = dir.filePath(QStringLiteral("texto.txt"));
        if (!runProcess(tool, QStringList(period) << QStringLiteral("--texto"), out, env).ok) {
            std::fprintf(stderr, "tramelia-relatorio --texto falhou\n");
            return 1;
        }
        QFile file(out);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        const QStringList blocks = QString::fromUtf8(file.readAll()).split(QStringLiteral("\f\n"));
        for (int i = 0; i < blocks.size(); ++i) {
            const QString path = dir.filePath(QStringLiteral("aps%1.txt").arg(i, 2, 10, QLatin1Char('0')));
            QFile block(path);
            if (!block.open(QIODevice::WriteOnly) || block.write(blocks[i].toUtf8()) < 0)
                return 1;
            texts << path;
        }
    }
    const qsizetype areas = ServiceAreas::comboItems().size() - 1;
    if (texts.size() != areas) {
        std::fprintf(stderr, "tramelia-relatorio --texto deu %lld áreas, esperadas %lld\n",
                     static_cast<long long>(texts.size()), static_cast<long long>(areas));
        return 1;
    }
    const QString colatinaText = texts[ServiceAreas::comboItems().mid(1).indexOf(QStringLiteral("COLATINA"))];

    // Ours: the PDF with one page per area (twenty), or one page (one area).
    const auto ours = [&](Side& side, const QStringList& extra, int pages) {
        return [&side, &tool, &period, &dir, &env, extra, pages] {
            const QString pdf = dir.filePath(QStringLiteral("nosso.pdf"));
            QFile::remove(pdf);
            const ProcessRun r =
                runProcess(tool, QStringList(period) << extra << QStringLiteral("--pdf") << pdf, {}, env);
            if (!r.ok)
                return side.fail(QStringLiteral("saiu com erro"));
            if (pdfPages(pdf) != pages)
                return side.fail(
                    QStringLiteral("PDF com %1 páginas, esperadas %2").arg(pdfPages(pdf)).arg(pages));
            side.record(r);
            return true;
        };
    };
    // The client reading the rows: a header line and one line a row.
    const auto client = [&](Side& side, const QString& sql, qsizetype rows) {
        return [&side, &dir, &env, &rootCnf, sql, rows] {
            const QString out = dir.filePath(QStringLiteral("cliente.tsv"));
            QFile::remove(out);
            const ProcessRun r = runProcess(QStringLiteral("mariadb"),
                                            {QStringLiteral("--defaults-file=") + rootCnf, database,
                                             QStringLiteral("-B"), QStringLiteral("-e"), sql},
                                            out, env);
            if (!r.ok)
                return side.fail(QStringLiteral("saiu com erro"));
            if (lines(out) != rows + 1)
                return side.fail(QStringLiteral("%1 linhas, esperadas %2").arg(lines(out)).arg(rows + 1));
            side.record(r);
            return true;
        };
    };
    // A shell pipeline that reads the rows with the client and converts text files to PDF into
    // `outDir`; each of `inputs` must come out as a PDF of at least one page.
    const auto converter = [&](Side& side, const QString& convert, const QStringList& inputs,
                               const QString& outDir) {
        return [&side, &env, convert, inputs, outDir] {
            QDir(outDir).removeRecursively();
            QDir().mkpath(outDir);
            const ProcessRun r = runProcess(QStringLiteral("sh"), {QStringLiteral("-c"), convert}, {}, env);
            if (!r.ok)
                return side.fail(QStringLiteral("saiu com erro"));
            for (const QString& input : inputs) {
                const QString pdf =
                    outDir + QLatin1Char('/') + QFileInfo(input).completeBaseName() + QStringLiteral(".pdf");
                if (pdfPages(pdf) < 1)
                    return side.fail(QStringLiteral("não gerou %1").arg(QFileInfo(pdf).fileName()));
            }
            side.record(r);
            return true;
        };
    };

    Side twenty("tramelia-relatorio, vinte APS");
    Side twentyClient("cliente mariadb -B -e, mesma seleção");
    Side one("tramelia-relatorio, uma APS (1 página)");
    Side oneClient("cliente mariadb -B -e, mesma seleção");
    twenty.once = ours(twenty, {}, static_cast<int>(areas));
    twentyClient.once = client(twentyClient, selectTwenty, areas);
    one.once = ours(one, oneArea, 1);
    oneClient.once = client(oneClient, selectOne, 1);

    const bool hasEnscript = !QStandardPaths::findExecutable(QStringLiteral("iconv")).isEmpty() &&
                             !QStandardPaths::findExecutable(QStringLiteral("enscript")).isEmpty() &&
                             !QStandardPaths::findExecutable(QStringLiteral("ps2pdf")).isEmpty();
    QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    const QString enscriptDir = dir.filePath(QStringLiteral("enscript"));
    const QString officeDir = dir.filePath(QStringLiteral("lo"));
    Side oneEnscript("cliente + iconv | enscript | ps2pdf");
    oneEnscript.once =
        converter(oneEnscript,
                  clientCommand + quoted(selectOne) +
                      QStringLiteral(" > /dev/null && iconv -f UTF-8 -t ISO-8859-1 %1 | enscript -q -B -f "
                                     "Courier9 -o - | ps2pdf - %2")
                          .arg(quoted(colatinaText),
                               quoted(enscriptDir + QStringLiteral("/") +
                                      QFileInfo(colatinaText).completeBaseName() + QStringLiteral(".pdf"))),
                  {colatinaText}, enscriptDir);
    // LibreOffice with a profile of its own, made by a first run that is not timed.
    const QString profile =
        QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("lo-perfil"));
    const auto officeConvert = [&](const QStringList& inputs, const QString& sql) {
        QStringList files;
        for (const QString& input : inputs)
            files << quoted(input);
        return clientCommand + quoted(sql) +
               QStringLiteral(" > /dev/null && %1 %2 --headless --convert-to pdf --outdir %3 %4 > /dev/null")
                   .arg(quoted(office), quoted(profile), quoted(officeDir), files.join(QLatin1Char(' ')));
    };
    Side twentyOffice("cliente + LibreOffice, 20 conversões");
    twentyOffice.once = converter(twentyOffice, officeConvert(texts, selectTwenty), texts, officeDir);
    Side oneOffice("cliente + LibreOffice, 1 conversão");
    oneOffice.once =
        converter(oneOffice, officeConvert({colatinaText}, selectOne), {colatinaText}, officeDir);
    if (!office.isEmpty())
        runProcess(QStringLiteral("sh"), {QStringLiteral("-c"), officeConvert({colatinaText}, selectOne)}, {},
                   env);

    // Each round runs every side once, starting from another side each round.
    for (int i = 0; i < runs; ++i) {
        std::vector<Side*> sides = {&twenty, &twentyClient, &one, &oneClient};
        if (hasEnscript)
            sides.push_back(&oneEnscript);
        if (!office.isEmpty() && i < officeRuns) {
            sides.push_back(&twentyOffice);
            sides.push_back(&oneOffice);
        }
        std::rotate(sides.begin(), sides.begin() + (i % static_cast<int>(sides.size())), sides.end());
        for (Side* side : sides)
            side->run();
    }

    std::printf("processo inteiro (exec até a saída), %d rodadas alternadas (LibreOffice: %d); ms: mediana "
                "(mín–máx); "
                "cada saída conferida\n",
                runs, officeRuns);
    // Goal: the one-page report as a process within 1.25 times the client reading its row
    // plus enscript converting its text; the rest are shown against their peers without one.
    compare(twenty, twentyClient, 0);
    compare(one, oneClient, 0);
    if (hasEnscript)
        compare(one, oneEnscript, 1.25);
    else
        std::printf(
            "  iconv + enscript + ps2pdf: não instalados (BENCH_PEERS=1 scripts/bench.sh), omitido\n");
    if (!office.isEmpty()) {
        compare(twenty, twentyOffice, 1.0);
        compare(one, oneOffice, 1.0);
    } else {
        std::printf("  libreoffice: não instalado (BENCH_PEERS=1 scripts/bench.sh), omitido\n");
    }
    return twenty.failed || one.failed || twentyClient.failed || oneClient.failed ? 1 : 0;
}
