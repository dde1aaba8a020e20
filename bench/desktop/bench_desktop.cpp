// The real program as a user meets it, watched from outside through the X server, so that
// the program carries no hook and behaves as it does for everyone:
//  - exec of bin/tramelia (a pgmq.ini written beside it) to its password dialog painted,
//    beside exec of bench_floor to its bare window painted;
//  - Enter in the dialog (the password typed beforehand, untimed) to the status bar showing
//    the connected text, less the 1,000 ms of tmrConexao. That timer is coarse (Qt's
//    default) and may fire up to 5 % early or late, so the part before it, Enter to the
//    main window (the password check), is printed on its own too;
//  - the resident memory of both once connected, read from /proc by this process.
// The program and the floor take turns, run by run.
//   bench_desktop SOCKET ROOT_CNF DATABASE RUNS   (DISPLAY: an X server of the benchmark's own)
#include "bench/support/Goal.h"
#include "bench/support/Series.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

// Last: Xlib defines macros (None, Bool, Status) that clash with Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

const QString senha = QStringLiteral("804279");
const QString dialogTitle = QStringLiteral("Autenticação");
constexpr int timerMs = 1000; // tmrConexao, which stays
constexpr int timeoutMs = 30000;

int xErrorHandler(Display*, XErrorEvent*)
{
    // A window may go away between the event and the request; the caller sees a null image.
    return 0;
}

// The X server as seen by any client: which top-level windows a process maps, and their pixels.
class XScreen
{
public:
    XScreen() : m_display(XOpenDisplay(nullptr))
    {
        if (!m_display)
            return;
        XSetErrorHandler(xErrorHandler);
        m_root = DefaultRootWindow(m_display);
        m_pid = XInternAtom(m_display, "_NET_WM_PID", False);
        m_name = XInternAtom(m_display, "_NET_WM_NAME", False);
        m_utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        XSelectInput(m_display, m_root, SubstructureNotifyMask);
        XSync(m_display, False);
    }
    ~XScreen()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    [[nodiscard]] bool isOpen() const { return m_display != nullptr; }

    // The next top-level window that process `pid` maps, or 0 if none within the time.
    Window waitMapped(qint64 pid, const std::function<bool()>& stillRunning)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs && stillRunning()) {
            while (XPending(m_display)) {
                XEvent e;
                XNextEvent(m_display, &e);
                if (e.type == MapNotify && e.xmap.event == m_root && pidOf(e.xmap.window) == pid)
                    return e.xmap.window;
            }
            QThread::usleep(200);
        }
        return 0;
    }

    long pidOf(Window w)
    {
        const QByteArray v = property(w, m_pid, XA_CARDINAL);
        return v.size() >= static_cast<int>(sizeof(long)) ? *reinterpret_cast<const long*>(v.constData())
                                                          : -1;
    }
    QString nameOf(Window w) { return QString::fromUtf8(property(w, m_name, m_utf8)); }

    QSize size(Window w)
    {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(m_display, w, &a))
            return {};
        return {a.width, a.height};
    }

    // The window's pixels in `r`, empty if it is gone.
    QByteArray pixels(Window w, const QRect& r)
    {
        XImage* image = XGetImage(m_display, w, r.x(), r.y(), static_cast<unsigned>(r.width()),
                                  static_cast<unsigned>(r.height()), AllPlanes, ZPixmap);
        if (!image)
            return {};
        QByteArray bytes(image->data, static_cast<qsizetype>(image->bytes_per_line) * image->height);
        XDestroyImage(image);
        return bytes;
    }

    // Before its first paint a window shows the black root beneath it (the server paints no
    // background for it); once painted, a dialog or window has a face, text and edges.
    bool painted(Window w)
    {
        const QSize s = size(w);
        if (s.isEmpty())
            return false;
        XImage* image = XGetImage(m_display, w, 0, 0, static_cast<unsigned>(s.width()),
                                  static_cast<unsigned>(s.height()), AllPlanes, ZPixmap);
        if (!image)
            return false;
        QSet<unsigned long> colours;
        for (int y = 0; y < s.height() && colours.size() < 3; y += 2) {
            for (int x = 0; x < s.width() && colours.size() < 3; ++x)
                colours.insert(XGetPixel(image, x, y));
        }
        XDestroyImage(image);
        return colours.size() >= 3;
    }

private:
    QByteArray property(Window w, Atom name, Atom type)
    {
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        QByteArray v;
        if (XGetWindowProperty(m_display, w, name, 0, 1024, False, type, &actual, &format, &count, &after,
                               &data) == Success &&
            data) {
            // Xlib hands 32-bit items as longs.
            v = QByteArray(reinterpret_cast<const char*>(data),
                           static_cast<qsizetype>(count) *
                               (format == 32 ? static_cast<int>(sizeof(long)) : format / 8));
            XFree(data);
        }
        return v;
    }

    Display* m_display = nullptr;
    Window m_root = 0;
    Atom m_pid = 0;
    Atom m_name = 0;
    Atom m_utf8 = 0;
};

// Polls `done` every quarter millisecond; false when the time runs out or `alive` fails.
bool waitUntil(const std::function<bool()>& done, const std::function<bool()>& alive)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs && alive()) {
        if (done())
            return true;
        QThread::usleep(250);
    }
    return false;
}

long residentKb(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+)"))
        .match(QString::fromLatin1(f.readAll()))
        .captured(1)
        .toLong();
}

bool xdotool(const QStringList& arguments)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("xdotool"), arguments);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void stop(QProcess& p)
{
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

// Thrown, so that unwinding ends the processes still running (QProcess kills on destruction).
[[noreturn]] void fail(const QString& why)
{
    throw std::runtime_error(why.toStdString());
}

} // namespace

int measure(int argc, char** argv);

int main(int argc, char** argv)
{
    try {
        return measure(argc, argv);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "bench_desktop: %s\n", e.what());
        return 1;
    }
}

int measure(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "uso: bench_desktop SOCKET ROOT_CNF BANCO EXECUÇÕES\n");
        return 2;
    }
    const QString socket = QString::fromLocal8Bit(argv[1]);
    const QString rootCnf = QString::fromLocal8Bit(argv[2]);
    const QString database = QString::fromLocal8Bit(argv[3]);
    const int runs = std::max(1, QString::fromLocal8Bit(argv[4]).toInt());
    const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/..");
    XScreen x;
    if (!x.isOpen())
        fail("sem servidor X (DISPLAY)");

    // The program's connections to the benchmark database, counted by the server itself.
    const auto sessions = [&] {
        QProcess client;
        client.start(QStringLiteral("mariadb"),
                     {QStringLiteral("--defaults-file=") + rootCnf, QStringLiteral("-N"),
                      QStringLiteral("-e"),
                      QStringLiteral("select count(*) from information_schema.processlist where db = '%1' "
                                     "and id <> connection_id()")
                          .arg(database)});
        client.waitForFinished(10000);
        return QString::fromLatin1(client.readAllStandardOutput()).trimmed().toInt();
    };
    const auto noSessionsLeft = [&] {
        return waitUntil([&] { return sessions() == 0; }, [] { return true; });
    };

    // pgmq.ini beside the real executable, as a user's would be: the server's root and the
    // access password's hash, made by tramelia-senha at the count new hashes get.
    QFile cnf(rootCnf);
    if (!cnf.open(QIODevice::ReadOnly))
        fail("root.cnf ilegível");
    const QString rootPassword = QRegularExpression(QStringLiteral("password=(.*)"))
                                     .match(QString::fromUtf8(cnf.readAll()))
                                     .captured(1)
                                     .trimmed();
    QProcess senhaTool;
    senhaTool.start(bin + QStringLiteral("/tramelia-senha"));
    senhaTool.write((senha + QStringLiteral("\n")).toUtf8());
    senhaTool.closeWriteChannel();
    senhaTool.waitForFinished(30000);
    const QString acesso = QString::fromUtf8(senhaTool.readAllStandardOutput()).trimmed();
    if (!acesso.contains(QStringLiteral("$600000$")))
        fail("tramelia-senha não deu um hash de 600.000 iterações");
    QFile ini(bin + QStringLiteral("/pgmq.ini"));
    if (!ini.open(QIODevice::WriteOnly) || !ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        fail("pgmq.ini não gravável");
    ini.write(
        QStringLiteral("[Servidor]\r\nHostName=localhost\r\nDatabase=%1\r\nUser=root\r\nPassword=%2\r\n\r\n"
                       "[Acesso]\r\n%3\r\n")
            .arg(database, rootPassword, acesso)
            .toUtf8());
    ini.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // bench_floor would otherwise choose offscreen; both draw on the same X server.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("MYSQL_UNIX_PORT"), socket);
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("pt_BR.UTF-8"));

    // The status bar without the size grip: its pixels once connected, taken in a first,
    // untimed run, are what "connected" looks like in the timed ones.
    const auto statusStrip = [](const QSize& s) { return QRect(0, s.height() - 24, s.width() - 40, 24); };
    QByteArray connectedStrip;

    Series toDialog, toMapped, toConnected, xdotoolStart, ours, floorPaint, floorMemory;
    for (int run = 0; run <= runs; ++run) {
        const bool warmUp = run == 0;
        QProcess program;
        program.setProcessEnvironment(env);
        const auto alive = [&] { return program.state() == QProcess::Running; };
        QElapsedTimer t;
        t.start();
        program.start(bin + QStringLiteral("/tramelia"));
        if (!program.waitForStarted())
            fail("tramelia não iniciou");
        const Window dialog = x.waitMapped(program.processId(), alive);
        if (!dialog || x.nameOf(dialog) != dialogTitle)
            fail(QStringLiteral("a primeira janela do programa não é o diálogo de senha, mas \"%1\" (outra "
                                "cópia aberta?)")
                     .arg(dialog ? x.nameOf(dialog) : QString()));
        if (!waitUntil([&] { return x.painted(dialog); }, alive))
            fail("o diálogo de senha não foi desenhado");
        const double dialogMs = elapsedMs(t);

        if (!xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(dialog)}) ||
            !xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("1"), senha}))
            fail("xdotool falhou");
        QThread::msleep(300);
        // The clock starts before xdotool does, so its own start counts against the program.
        t.start();
        if (!xdotool({QStringLiteral("key"), QStringLiteral("Return")}))
            fail("xdotool falhou");
        const Window mainWindow = x.waitMapped(program.processId(), alive);
        if (!mainWindow)
            fail("a janela principal não apareceu (senha recusada?)");
        // The password check runs before the main window is mapped.
        const double mappedMs = elapsedMs(t);
        const QRect strip = statusStrip(x.size(mainWindow));
        if (warmUp) {
            if (!waitUntil([&] { return sessions() == 1; }, alive))
                fail("o programa não se conectou ao servidor");
            QThread::msleep(1000);
            connectedStrip = x.pixels(mainWindow, strip);
            if (connectedStrip.isEmpty())
                fail("barra de status ilegível");
        } else {
            // The timer holds the connection back a second: the strip must first show
            // something else, or the comparison would prove nothing.
            if (x.pixels(mainWindow, strip) == connectedStrip)
                fail("barra de status já igual à de conectado antes do tmrConexao");
            if (!waitUntil([&] { return x.pixels(mainWindow, strip) == connectedStrip; }, alive))
                fail("a barra de status não mostrou a conexão");
        }
        const double connectedMs = elapsedMs(t) - timerMs;
        // The timer starts as the window is mapped and, being coarse, may fire up to 5 %
        // early; earlier than that, the strip would not be showing the connection.
        if (connectedMs < mappedMs - timerMs / 20.0 - 10)
            fail("\"conectado\" antes do fim do tmrConexao: a barra de status não serve de sinal");
        QThread::msleep(500);
        if (const int n = sessions(); n != 1)
            fail(QStringLiteral("o servidor vê %1 conexões, não a do programa só").arg(n));
        const long programKb = residentKb(program.processId());
        stop(program);
        if (!noSessionsLeft())
            fail("a conexão do programa não terminou");

        // The floor: a bare window of the same toolkit, loading the same client library
        // and connected to the same server, started the same way.
        QProcess floorProcess;
        floorProcess.setProcessEnvironment(env);
        const auto floorAlive = [&] { return floorProcess.state() == QProcess::Running; };
        t.start();
        floorProcess.start(bin + QStringLiteral("/bench_floor"),
                           {socket, rootCnf, database, QStringLiteral("--ficar")});
        if (!floorProcess.waitForStarted())
            fail("bench_floor não iniciou");
        const Window bare = x.waitMapped(floorProcess.processId(), floorAlive);
        if (!bare || !waitUntil([&] { return x.painted(bare); }, floorAlive))
            fail("a janela do piso não foi desenhada");
        const double floorMs = elapsedMs(t);
        if (!waitUntil(
                [&] {
                    floorProcess.waitForReadyRead(1);
                    return floorProcess.peek(64).startsWith("rss_kb");
                },
                floorAlive))
            fail("o piso não se conectou");
        QThread::msleep(500);
        if (const int n = sessions(); n != 1)
            fail(QStringLiteral("o servidor vê %1 conexões, não a do piso só").arg(n));
        const long floorKb = residentKb(floorProcess.processId());
        stop(floorProcess);
        if (!noSessionsLeft())
            fail("a conexão do piso não terminou");

        if (programKb <= 0 || floorKb <= 0)
            fail("memória ilegível em /proc");
        if (warmUp)
            continue;
        // What xdotool's own start adds to the Enter figures, measured the same way.
        t.start();
        if (!xdotool({QStringLiteral("getdisplaygeometry")}))
            fail("xdotool falhou");
        xdotoolStart.ms.push_back(elapsedMs(t));
        toDialog.ms.push_back(dialogMs);
        toMapped.ms.push_back(mappedMs);
        toConnected.ms.push_back(connectedMs);
        ours.ms.push_back(static_cast<double>(programKb));
        floorPaint.ms.push_back(floorMs);
        floorMemory.ms.push_back(static_cast<double>(floorKb));
    }

    std::printf("processo inteiro sob Xvfb, visto de fora; %d rodadas alternadas com o piso (mais uma de "
                "aquecimento)\n",
                runs);
    std::printf(
        "  %-44s %8.2f ms (%.2f–%.2f)   piso: exec até a janela Qt nua desenhada %7.2f ms (%.2f–%.2f)   "
        "razão %.2f   sem meta definida\n",
        "exec até o diálogo de senha desenhado", toDialog.median(), toDialog.min(), toDialog.max(),
        floorPaint.median(), floorPaint.min(), floorPaint.max(), toDialog.median() / floorPaint.median());
    std::printf("  %-44s %8.2f ms (%.2f–%.2f)   meta %s (hash de 600.000 iterações)\n",
                "Enter até \"Conectado\", menos 1000 ms do timer", toConnected.median(), toConnected.min(),
                toConnected.max(), qPrintable(goalVerdict(toConnected.median(), 300, QStringLiteral(" ms"))));
    std::printf("  %-44s %8.2f ms (%.2f–%.2f)   sem meta definida\n",
                "Enter até a janela principal (senha conferida)", toMapped.median(), toMapped.min(),
                toMapped.max());
    std::printf("  %-44s %8.2f ms (%.2f–%.2f)   medida auxiliar, sem meta\n",
                "início do xdotool, contado nas duas acima", xdotoolStart.median(), xdotoolStart.min(),
                xdotoolStart.max());
    std::printf("memória residente, conectado (VmRSS de /proc), %d processos de cada, mediana:\n", runs);
    std::printf(
        "  programa %8.0f KB (%.0f–%.0f)   piso: janela Qt + biblioteca cliente %8.0f KB (%.0f–%.0f)   "
        "razão %.2f   sem meta definida\n",
        ours.median(), ours.min(), ours.max(), floorMemory.median(), floorMemory.min(), floorMemory.max(),
        ours.median() / floorMemory.median());
    return 0;
}
