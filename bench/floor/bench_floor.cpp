// A bare window: a table view of 20 rows and five buttons, the client library loaded at run
// time and connected to the server. Prints its resident memory once shown and connected,
// as "rss_kb N"; bench_startup compares the program with it. With --ficar it then stays
// open, connected, until ended, so that bench_desktop can watch it from outside as it
// watches the program.
//   bench_floor SOCKET ROOT_CNF DATABASE [--ficar]
#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLibrary>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <mysql.h>

namespace {

long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+)"))
        .match(QString::fromLatin1(f.readAll()))
        .captured(1)
        .toLong();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "uso: bench_floor SOCKET ROOT_CNF BANCO [--ficar]\n");
        return 2;
    }
    QFile cnf(QString::fromLocal8Bit(argv[2]));
    if (!cnf.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray password = QRegularExpression(QStringLiteral("password=(.*)"))
                                    .match(QString::fromUtf8(cnf.readAll()))
                                    .captured(1)
                                    .trimmed()
                                    .toUtf8();

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* model = new QStandardItemModel(20, 5, &window);
    for (int r = 0; r < 20; ++r) {
        for (int c = 0; c < 5; ++c)
            model->setItem(r, c, new QStandardItem(QStringLiteral("%1,%2").arg(r).arg(c)));
    }
    auto* table = new QTableView(&window);
    table->setModel(model);
    layout->addWidget(table);
    auto* buttons = new QHBoxLayout;
    for (int b = 0; b < 5; ++b)
        buttons->addWidget(new QPushButton(QStringLiteral("Botão %1").arg(b + 1), &window));
    layout->addLayout(buttons);
    window.resize(800, 600);
    window.show();
    QApplication::processEvents();

    QLibrary library(QStringLiteral(TRAMELIA_SYSTEM_CLIENT_LIBRARY));
    const auto init = reinterpret_cast<decltype(&mysql_init)>(library.resolve("mysql_init"));
    const auto connect =
        reinterpret_cast<decltype(&mysql_real_connect)>(library.resolve("mysql_real_connect"));
    const auto error = reinterpret_cast<decltype(&mysql_error)>(library.resolve("mysql_error"));
    const auto close = reinterpret_cast<decltype(&mysql_close)>(library.resolve("mysql_close"));
    if (!init || !connect || !error || !close) {
        std::fprintf(stderr, "biblioteca cliente: %s\n", qPrintable(library.errorString()));
        return 1;
    }
    MYSQL* m = init(nullptr);
    if (!connect(m, "localhost", "root", password.constData(), argv[3], 0, argv[1], 0)) {
        std::fprintf(stderr, "conexão: %s\n", error(m));
        return 1;
    }
    QApplication::processEvents();
    std::printf("rss_kb %ld\n", residentKb());
    std::fflush(stdout);
    const int result = argc > 4 && QByteArray(argv[4]) == "--ficar" ? QApplication::exec() : 0;
    close(m);
    return result;
}
