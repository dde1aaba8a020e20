// Start-up to a connected main window, and the memory of the connected program beside a
// floor: a bare window of the same toolkit that loads the same client library and connects
// to the same server (bench_floor). Memory is read in fresh processes of both, in turns.
//   bench_startup SOCKET ROOT_CNF DATABASE RUNS
//   bench_startup --memoria SOCKET ROOT_CNF DATABASE   (one connected window; prints rss_kb N)
#include "bench/support/Series.h"
#include "config/ServerSettings.h"
#include "forms/ufrmTramelia.h"
#include "tests/support/ScriptedPrompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Current resident size from the VmRSS line of /proc/self/status in kilobytes; -1 when the file
// cannot be opened, and 0 when no such line matches, since the empty capture converts to 0.
long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression re(QStringLiteral("VmRSS:\\s+(\\d+)"));
    return re.match(QString::fromLatin1(f.readAll())).captured(1).toLong();
}

// Takes the text after the first "password=" up to the end of that line, trimmed; an unreadable
// file or a missing key gives an empty password.
QString rootPassword(const char* rootCnf)
{
    QFile cnf(QString::fromLocal8Bit(rootCnf));
    cnf.open(QIODevice::ReadOnly);
    return QRegularExpression(QStringLiteral("password=(.*)"))
        .match(QString::fromUtf8(cnf.readAll()))
        .captured(1)
        .trimmed();
}

// A program folder with the client library and a pgmq.ini for the server's root.
void prepareFolder(const QTemporaryDir& folder, const QString& database, const QString& password)
{
    // The client library is linked into the folder under the name the program prefers, so the
    // window loads that same library.
    QFile::link(QStringLiteral(TRAMELIA_SYSTEM_CLIENT_LIBRARY),
                folder.filePath(ProgramFiles::preferredLibraryName()));
    QFile ini(ProgramFiles::settingsPath(folder.path()));
    ini.open(QIODevice::WriteOnly);
    ini.write(QStringLiteral("[Servidor]\nHostName=localhost\nDatabase=%1\nUser=root\nPassword=%2\n")
                  .arg(database, password)
                  .toUtf8());
}

// Connection is judged by the exact status text the window shows, so any change to that wording
// makes every run count as not connected.
bool connected(const TfrmTramelia& w)
{
    return w.statusText() == QStringLiteral("Conectado ao sistema de Relatórios PGMQ.");
}

// The resident memory that one fresh process of `program` prints.
long memoryOf(const QString& program, const QStringList& arguments)
{
    // Waits up to 120 s; a timeout or a nonzero exit prints the child's stderr and gives -1, and
    // output with no "rss_kb" line gives 0, so the caller treats any value of 0 or less as
    // failure.
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(program), p.readAllStandardError().constData());
        return -1;
    }
    return QRegularExpression(QStringLiteral("rss_kb (\\d+)"))
        .match(QString::fromLatin1(p.readAllStandardOutput()))
        .captured(1)
        .toLong();
}

void print(const char* what, const Series& s)
{
    std::printf("%-50s mediana %8.2f ms  (%.2f–%.2f)   sem meta definida\n", what, s.median(), s.min(),
                s.max());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // In memory mode args is shifted by one, so SOCKET, ROOT_CNF and DATABASE sit at args[1],
    // args[2] and args[3] in both modes.
    const bool memoryOnly = argc == 5 && QByteArray(argv[1]) == "--memoria";
    if (argc < 5) {
        std::fprintf(stderr, "uso: bench_startup SOCKET ROOT_CNF BANCO EXECUÇÕES\n");
        return 2;
    }
    char** args = memoryOnly ? argv + 1 : argv;
    // The socket goes into MYSQL_UNIX_PORT before any window is built, so that the client library
    // will connect through it.
    qputenv("MYSQL_UNIX_PORT", args[1]);
    const QString database = QString::fromLocal8Bit(args[3]);
    QTemporaryDir folder;
    prepareFolder(folder, database, rootPassword(args[2]));
    ScriptedPrompter prompter;

    if (memoryOnly) {
        TfrmTramelia w(folder.path(), &prompter);
        w.QMainWindow::setVisible(true);
        QApplication::processEvents();
        // The connection timer's handler is called directly rather than waited for, and the events
        // it posts are then processed before the status is read.
        w.tmrConexaoTimer();
        QApplication::processEvents();
        if (!connected(w))
            return 1;
        std::printf("rss_kb %ld\n", residentKb());
        return 0;
    }

    // The count is read only here, since in memory mode argv[4] is the database.
    const int runs = QString::fromLocal8Bit(argv[4]).toInt();
    Series build, connect, shown;
    QElapsedTimer t;
    // Each window is built, shown, connected and destroyed within one iteration, all in this one
    // process.
    for (int i = 0; i < runs; ++i) {
        t.start();
        TfrmTramelia w(folder.path(), &prompter);
        build.ms.push_back(elapsedMs(t));
        t.start();
        w.QMainWindow::setVisible(true);
        QApplication::processEvents();
        shown.ms.push_back(elapsedMs(t));
        t.start();
        w.tmrConexaoTimer();
        connect.ms.push_back(elapsedMs(t));
        if (!connected(w)) {
            std::fprintf(stderr, "não conectou\n");
            return 1;
        }
    }
    std::printf("%d execuções no mesmo processo\n", runs);
    print("criar a janela principal", build);
    print("mostrar e desenhar", shown);
    print("conectar (leitura do ini, biblioteca, servidor)", connect);

    // Fresh processes, in turns: the program's connected window, then the floor.
    const QStringList arguments = {QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                                   database};
    const QString floor = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_floor");
    constexpr int memoryRuns = 5;
    Series ours, bare;
    for (int i = 0; i < memoryRuns; ++i) {
        // This same binary is run again with --memoria and the socket, cnf and database, then the
        // floor with the same three, so the two alternate turn by turn.
        ours.ms.push_back(static_cast<double>(
            memoryOf(QCoreApplication::applicationFilePath(), QStringList{"--memoria"} + arguments)));
        bare.ms.push_back(static_cast<double>(memoryOf(floor, arguments)));
    }
    // A minimum of zero or less means some fresh process failed or printed no size, and then no
    // ratio is printed.
    if (ours.min() <= 0 || bare.min() <= 0)
        return 1;
    std::printf("memória residente, janela mostrada e conectada (%d processos de cada, mediana):\n",
                memoryRuns);
    std::printf(
        "  programa %8.0f KB (%.0f–%.0f)   piso: janela Qt + biblioteca cliente %8.0f KB (%.0f–%.0f)   "
        "razão %.2f   sem meta definida\n",
        ours.median(), ours.min(), ours.max(), bare.median(), bare.min(), bare.max(),
        ours.median() / bare.median());
    return 0;
}
