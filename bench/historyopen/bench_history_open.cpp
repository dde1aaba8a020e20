// Opens the change history's window on CHANGES made-up changes of one row (1,000 unless
// given), built, shown and painted, with no server: the read is the data layer's and is
// left out, so what is timed is the list's model and view, which must not grow a widget
// or a measurement per line. The first opening also pays what Qt sets up once (style,
// fonts); it is kept apart. Scrolling to the last line is timed too: the view draws only
// the lines it shows.
//   bench_history_open ROUNDS [CHANGES]
#include "bench/support/Goal.h"
#include "bench/support/Series.h"
#include "data/PanelData.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "forms/ufrmHistorico.h"
#include "tests/support/ScriptedPrompter.h"

#include <QApplication>
#include <QTableView>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

QVector<ChangeRecord> changes(int count)
{
    const QStringList& columns = PanelData::countColumns();
    QVector<ChangeRecord> records;
    records.reserve(count);
    const QDateTime start(QDate(2024, 3, 1), QTime(8, 0));
    for (int i = count; i > 0; --i) {
        ChangeRecord& r = records.emplace_back();
        r.id = i;
        r.when = start.addSecs(i * 37);
        r.who = i % 3 ? QStringLiteral("ana@caixa-03") : QStringLiteral("joao@caixa-11");
        r.rowId = 42;
        r.aps = QStringLiteral("COLOMBO");
        r.inicio = QDate(2024, 3, 1);
        r.termino = QDate(2024, 3, 31);
        r.column = columns[i % columns.size()];
        r.before = qlonglong(i * 7);
        r.after = qlonglong(i * 7 + 3);
        r.situacao = i > count * 9 / 10 ? QStringLiteral("E") : QStringLiteral("C");
    }
    return records;
}

TfrmHistorico::Scope scope()
{
    TfrmHistorico::Scope s;
    s.rowId = 42;
    s.aps = QStringLiteral("COLOMBO");
    s.inicio = QDate(2024, 3, 1);
    s.termino = QDate(2024, 3, 31);
    return s;
}

std::unique_ptr<TfrmHistorico> open(db::Query& dataSet, Prompter& prompter, const QVector<ChangeRecord>& records)
{
    auto window = std::make_unique<TfrmHistorico>(dataSet, prompter, scope(), records);
    window->show();
    if (window->grab().size() != window->size() || window->records().size() != records.size()) {
        std::fprintf(stderr, "janela não pintada, ou sem todas as alterações\n");
        std::exit(1);
    }
    return window;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
    const int count = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1000;
    if (rounds < 1 || rounds > 10000 || count < 1 || count > 10000000) {
        std::fprintf(stderr, "uso: bench_history_open RODADAS [ALTERAÇÕES]\n");
        return 2;
    }
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    db::Connection connection; // never connected: the window only reads the data set to restore
    db::Query dataSet(connection);
    ScriptedPrompter prompter;
    const QVector<ChangeRecord> records = changes(count);

    Series first, again, scroll;
    first.ms.push_back(timeIt([&] { open(dataSet, prompter, records); }));
    for (int i = 0; i < rounds; ++i) {
        std::unique_ptr<TfrmHistorico> window;
        again.ms.push_back(timeIt([&] { window = open(dataSet, prompter, records); }));
        auto* grid = window->findChild<QTableView*>(QStringLiteral("grdAlteracoes"));
        scroll.ms.push_back(timeIt([&] {
            grid->scrollToBottom();
            static_cast<void>(window->grab());
        }));
        window.reset();
        app.processEvents();
    }
    // Shown "at once" to the eye: within a tenth of a second.
    const double goal = 100;
    std::printf("alterações: %d\n", count);
    std::printf("primeira abertura: %s ms\n", qPrintable(first.text(2)));
    std::printf("aberturas seguintes (%d): %s ms, %s\n", rounds, qPrintable(again.text(2)),
                qPrintable(goalVerdict(again.median(), goal, QStringLiteral(" ms"))));
    std::printf("ir à última linha: %s ms\n", qPrintable(scroll.text(2)));
    return 0;
}
