// Opens the indicator panel on a period of twenty areas as the main window's button does,
// built, shown on its Período tab and painted, with no server: the period's read is a small
// part of the opening, and leaving it out leaves the window's own cost, which an
// instruction counter can read apart from the start of the process:
//   valgrind --tool=callgrind --toggle-collect='*openFirst*' --toggle-collect='*openAgain*'
//            bench_panel_open 5
// The first opening also pays what Qt sets up once (style, fonts); it is kept apart.
//   bench_panel_open ROUNDS
#include "bench/support/Series.h"
#include "db/Connection.h"
#include "forms/ufrmPainel.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TwentyAreas.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<TfrmPainel> open(db::Connection& connection, Prompter& prompter,
                                 const QVector<PanelRow>& rows)
{
    auto panel = std::make_unique<TfrmPainel>(connection, prompter, rows, rows.first().aps);
    panel->show();
    if (panel->grab().size() != panel->size() || !panel->historyRows().isEmpty()) {
        std::fprintf(stderr, "painel não pintado, ou com histórico antes da aba\n");
        std::exit(1);
    }
    return panel;
}

// Two names of their own, so that an instruction counter can be told which to count.
[[gnu::noinline]] std::unique_ptr<TfrmPainel> openFirst(db::Connection& connection, Prompter& prompter,
                                                        const QVector<PanelRow>& rows)
{
    return open(connection, prompter, rows);
}

[[gnu::noinline]] std::unique_ptr<TfrmPainel> openAgain(db::Connection& connection, Prompter& prompter,
                                                        const QVector<PanelRow>& rows)
{
    return open(connection, prompter, rows);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
    if (rounds < 1 || rounds > 10000) {
        std::fprintf(stderr, "uso: bench_panel_open RODADAS\n");
        return 2;
    }
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    db::Connection connection; // never connected: the history is not read on this tab
    ScriptedPrompter prompter;
    const QVector<PanelRow> rows = testdata::twentyAreas();

    Series first, again;
    first.ms.push_back(timeIt([&] { openFirst(connection, prompter, rows); }));
    for (int i = 0; i < rounds; ++i) {
        std::unique_ptr<TfrmPainel> panel;
        again.ms.push_back(timeIt([&] { panel = openAgain(connection, prompter, rows); }));
        panel.reset();
        app.processEvents();
    }
    std::printf("primeira abertura: %s ms\n", qPrintable(first.text(2)));
    std::printf("aberturas seguintes (%d): %s ms\n", rounds, qPrintable(again.text(2)));
    return 0;
}
