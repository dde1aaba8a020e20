// Reads a new access password from standard input and prints the line that stores its
// hash under [Acesso] in pgmq.ini. At a terminal the password is typed twice without echo;
// piped input gives it as its first line.

#include "config/AccessPassword.h"
#include "core/ErrorText.h"
#include "tools/ConsoleOutput.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <iostream>
#include <string>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <csignal>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_WIN

bool stdinIsTerminal()
{
    return _isatty(_fileno(stdin)) != 0;
}

bool setEcho(bool on)
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(input, &mode))
        return false;
    return SetConsoleMode(input, on ? (mode | ENABLE_ECHO_INPUT) : (mode & ~DWORD(ENABLE_ECHO_INPUT))) != 0;
}

void restoreEchoOnInterrupt() {}

#else

termios savedTerminal{};
bool terminalSaved = false;

bool stdinIsTerminal()
{
    return isatty(STDIN_FILENO) != 0;
}

bool setEcho(bool on)
{
    if (!terminalSaved) {
        if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0)
            return false;
        terminalSaved = true;
    }
    termios mode = savedTerminal;
    if (!on)
        mode.c_lflag &= ~tcflag_t(ECHO);
    return tcsetattr(STDIN_FILENO, TCSAFLUSH, &mode) == 0;
}

// Ctrl+C while the echo is off must not leave the user's terminal without echo.
void onInterrupt(int signal)
{
    if (terminalSaved)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void restoreEchoOnInterrupt()
{
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    std::signal(SIGHUP, onInterrupt);
}

#endif

QString readLine()
{
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromLocal8Bit(line);
}

QString usage()
{
    return QStringLiteral("Uso: tramelia-senha\n"
                          "\n"
                          "Pede a nova senha de acesso duas vezes, sem mostrá-la, e escreve na saída\n"
                          "padrão a linha Senha=pbkdf2-sha256$... para a seção [Acesso] do pgmq.ini.\n"
                          "Quando a entrada padrão não é um terminal, a senha é a primeira linha lida.\n"
                          "\n"
                          "  -h, --help   mostra esta ajuda\n");
}

QString readHidden(const char* prompt)
{
    std::cerr << prompt << std::flush;
    const bool hidden = setEcho(false);
    const QString typed = readLine();
    if (hidden) {
        setEcho(true);
        // The Enter that ended the line was not echoed either.
        std::cerr << '\n';
    }
    return typed;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);

    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h")))
        return console::write(stdout, usage()) ? 0 : 1;

    QString password;
    if (stdinIsTerminal()) {
        restoreEchoOnInterrupt();
        password = readHidden("Nova senha de acesso: ");
        if (!password.isEmpty() && readHidden("Repita a nova senha: ") != password) {
            std::cerr << "As senhas digitadas não conferem.\n";
            return 1;
        }
    } else {
        password = readLine();
    }

    if (password.isEmpty()) {
        std::cerr << "A senha não pode ser vazia.\n";
        return 1;
    }

    // The line is the whole result: if it cannot be written, nothing was done.
    if (!console::write(stdout,
                        QStringLiteral("Senha=") + AccessPassword::makeHash(password) + QLatin1Char('\n'))) {
        console::write(stderr, errorBoxText(console::saidaPadraoFalhou()) + QLatin1Char('\n'));
        return 1;
    }
    return 0;
}
