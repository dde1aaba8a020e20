// Time and memory of the report in process: summary, layout and PDF of one page, with no
// peer. The report is compared with other routes to PDF as whole processes, exec to exit,
// by bench_batch (tramelia-relatorio for one area beside the same row read and converted by
// enscript or LibreOffice).
#include "core/Clock.h"
#include "report/PgmqPipeline.h"
#include "report/PgmqReport.h"
#include "report/PgmqSummary.h"
#include "tests/report/MapFieldSource.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace {

// Figures of one timed series in milliseconds; every field stays zero when a run reports failure,
// because timeRuns then returns a default-built value.
struct Figures
{
    double medianMs = 0;
    double minMs = 0;
    double maxMs = 0;
    // This process's own processor time, which other work on a busy machine does not
    // inflate; it leaves out the child processes of the peers.
    double medianCpuMs = 0;
};

// Processor time used by the whole process so far, from the POSIX per-process clock: seconds and
// nanoseconds are scaled apart and added, so 2 s and 500000000 ns give 2500 ms.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Wall and processor times are sorted as separate lists, so their medians may come from different
// runs; the median is the element at size/2, which for 200 runs is the 101st smallest, and the
// caller must pass at least one run because it is read by index.
Figures timeRuns(int runs, const std::function<bool()>& once)
{
    std::vector<double> times;
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        const double cpuStart = cpuMs();
        const auto start = std::chrono::steady_clock::now();
        // One failed run discards the whole series rather than reporting the runs before it.
        if (!once())
            return {};
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(cpuMs() - cpuStart);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    // The brace order follows the fields of Figures: median, minimum, maximum, then the processor
    // median.
    return {times[times.size() / 2], times.front(), times.back(), cpu[cpu.size() / 2]};
}

// Peak resident size from getrusage, which Linux gives in kilobytes; it is a high-water mark, so a
// later call never reads lower than an earlier one.
long peakKb(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

void print(const char* what, int runs, const Figures& f)
{
    std::printf("%-34s %4d execuções  mediana %8.2f ms  mín %8.2f ms  máx %8.2f ms\n", what, runs, f.medianMs,
                f.minMs, f.maxMs);
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets QGuiApplication start with no display, and a platform already
    // set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // 200 runs by default; an argument that atoi reads as zero or less is clamped to 1.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "sem pasta temporária\n");
        return 1;
    }
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    MapFieldSource row = MapFieldSource::pgmqRow();
    const auto counts = std::to_array<std::pair<const char*, int>>({{"nr_assinantes", 15230},
                                                                    {"nr_01", 212},
                                                                    {"nr_02_a", 480},
                                                                    {"nr_02_b", 37},
                                                                    {"nr_03_a", 95},
                                                                    {"nr_03_b", 12},
                                                                    {"nr_03_c", 4},
                                                                    {"nr_08_a", 18},
                                                                    {"nr_09_a", 301},
                                                                    {"nr_09_b", 22},
                                                                    {"nr_10_a", 640},
                                                                    {"nr_10_b", 51}});
    // These twelve counts are the ones bench_batch writes for its first area (i = 0), such as
    // 15230 subscribers and 212 for nr_01, so both benches lay out the same figures.
    for (const auto& [name, value] : counts)
        row.set(QLatin1String(name), value);

    QString strPeriodo;
    PgmqPipeline pipeline;
    // The handler captures strPeriodo by reference, so the period each run stores before writing
    // is what the pipeline reads while laying out the PDF.
    pipeline.setValueHandler([&](const QString& name) { return pgmqPipelineValue(name, strPeriodo, row); });
    PgmqReport report;
    report.setPipeline(&pipeline);
    const QString pdf = dir.filePath(QStringLiteral("Report.pdf"));
    // The peak is taken before any run, so the printout shows the runs' growth apart from the
    // setup.
    const long baseline = peakKb(RUSAGE_SELF);

    QString text;
    // Each run repeats the whole path, summary from the row, text, layout and PDF, overwriting the
    // same file every time.
    const Figures inProcess = timeRuns(runs, [&] {
        const PgmqSummary summary = composePgmqSummary(row, brazil);
        strPeriodo = summary.periodo;
        text = pgmqSummaryText(summary.lines);
        report.setText(text);
        report.writePdf(pdf);
        return true;
    });
    // Summary lines are counted as CRLF pairs in the last run's text.
    std::printf("Relatório PGMQ: resumo de %lld linhas, %d página(s), PDF de %lld bytes\n",
                static_cast<long long>(text.count(QStringLiteral("\r\n"))), report.pageCount(),
                static_cast<long long>(QFile(pdf).size()));
    // What it claims: one page written.
    if (report.pageCount() != 1 || QFile(pdf).size() <= 0) {
        std::fprintf(stderr, "o relatório não gerou um PDF de uma página\n");
        return 1;
    }
    print("em processo (resumo+layout+PDF)", runs, inProcess);
    std::printf("%-34s sem meta definida; sem par em processo (os pares, processo a processo: bench_batch)\n",
                "");
    std::printf("%-34s mediana %8.2f ms de processador\n", "", inProcess.medianCpuMs);
    std::printf("%-34s pico %ld KB (antes das execuções %ld KB)\n", "memória do processo",
                peakKb(RUSAGE_SELF), baseline);

    return 0;
}
