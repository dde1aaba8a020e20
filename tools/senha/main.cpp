// Reads a new access password from standard input and prints the line that stores its
// hash under [Acesso] in pgmq.ini. At a terminal the password is typed twice without echo;
// piped input gives it as its first line.

#include "config/AccessPassword.h"
#include "core/ErrorText.h"
#include "tools/ConsoleOutput.h"
#include "tools/senha/Messages.h"

#include <QCoreApplication>
#include <QString>
#include <QStringDecoder>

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

// One line as typed, its end (LF or CRLF) removed.
QByteArray readLine()
{
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QByteArray::fromStdString(line);
}

// The password that `bytes` stand for in the terminal's encoding. Empty, with `error` set,
// for a line that the password dialog could never receive: a NUL, or bytes that are not
// text.
QString passwordFrom(const QByteArray& bytes, QString& error)
{
    if (bytes.contains('\0')) {
        error = senha::messages::senhaComNulo();
        return {};
    }
    // Stateless: a sequence cut short at the end is an error too, not left pending.
    QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        error = senha::messages::senhaInvalida();
        return {};
    }
    return text;
}

void writeError(const QString& text)
{
    console::write(stderr, text + QLatin1Char('\n'));
}

QByteArray readHidden(const QString& prompt)
{
    console::write(stderr, prompt);
    const bool hidden = setEcho(false);
    const QByteArray typed = readLine();
    if (hidden) {
        setEcho(true);
        // The Enter that ended the line was not echoed either.
        console::write(stderr, QStringLiteral("\n"));
    }
    return typed;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);

    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h")))
        return console::write(stdout, senha::messages::usage()) ? 0 : 1;
    // The command takes no other argument: a mistyped option must not pass unnoticed.
    if (!arguments.isEmpty()) {
        writeError(senha::messages::argumentoDesconhecido(arguments.first()));
        console::write(stderr, senha::messages::usage());
        return 2;
    }

    QByteArray typed;
    if (stdinIsTerminal()) {
        restoreEchoOnInterrupt();
        typed = readHidden(senha::messages::novaSenha());
        if (!typed.isEmpty() && readHidden(senha::messages::repitaSenha()) != typed) {
            writeError(senha::messages::senhasNaoConferem());
            return 1;
        }
    } else {
        typed = readLine();
    }

    if (typed.isEmpty()) {
        writeError(senha::messages::senhaVazia());
        return 1;
    }
    QString error;
    const QString password = passwordFrom(typed, error);
    if (!error.isEmpty()) {
        writeError(error);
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
