// Start-up to a connected main window, and the memory of the idle program.
//   bench_startup SOCKET ROOT_CNF DATABASE RUNS
#include "config/ServerSettings.h"
#include "forms/ufrmTramelia.h"
#include "tests/support/ScriptedPrompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression re(QStringLiteral("VmRSS:\\s+(\\d+)"));
    return re.match(QString::fromLatin1(f.readAll())).captured(1).toLong();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "uso: bench_startup SOCKET ROOT_CNF BANCO EXECUÇÕES\n");
        return 2;
    }
    qputenv("MYSQL_UNIX_PORT", argv[1]);
    QFile cnf(QString::fromLocal8Bit(argv[2]));
    cnf.open(QIODevice::ReadOnly);
    const QString password = QRegularExpression(QStringLiteral("password=(.*)"))
                                 .match(QString::fromUtf8(cnf.readAll()))
                                 .captured(1)
                                 .trimmed();
    const int runs = QString::fromLocal8Bit(argv[4]).toInt();

    QTemporaryDir folder;
    QFile::link(QStringLiteral(TRAMELIA_SYSTEM_CLIENT_LIBRARY),
                folder.filePath(ProgramFiles::preferredLibraryName()));
    QFile ini(ProgramFiles::settingsPath(folder.path()));
    ini.open(QIODevice::WriteOnly);
    ini.write(QStringLiteral("[Servidor]\nHostName=localhost\nDatabase=%1\nUser=root\nPassword=%2\n")
                  .arg(QString::fromLocal8Bit(argv[3]), password)
                  .toUtf8());
    ini.close();

    const long before = residentKb();
    std::vector<double> build, connect, shown;
    long idle = 0;
    ScriptedPrompter prompter;
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        t.start();
        TfrmTramelia w(folder.path(), &prompter);
        build.push_back(t.nsecsElapsed() / 1e6);
        t.start();
        w.QMainWindow::setVisible(true);
        QApplication::processEvents();
        shown.push_back(t.nsecsElapsed() / 1e6);
        t.start();
        w.tmrConexaoTimer();
        connect.push_back(t.nsecsElapsed() / 1e6);
        if (w.statusText() != QStringLiteral("Conectado ao sistema de Relatórios PGMQ.")) {
            std::fprintf(stderr, "não conectou\n");
            return 1;
        }
        idle = residentKb();
    }
    std::printf("%d execuções\n", runs);
    std::printf("criar a janela principal      mediana %8.2f ms\n", median(build));
    std::printf("mostrar e desenhar            mediana %8.2f ms\n", median(shown));
    std::printf("conectar (leitura do ini, biblioteca, servidor) mediana %8.2f ms\n", median(connect));
    std::printf("memória residente: antes %ld KB, com a janela conectada %ld KB\n", before, idle);
    return 0;
}
