// A stand-in for the program's start, driven by the single-instance tests: it runs the
// start-up question with the answer given on its command line, then shows a plain main
// window behind another one and reports on stdout what happens to it. Closing its stdin
// ends it cleanly.
//
//   SingleInstanceHelper <name> <sim|nao> [shown|hidden|minimized]

#include "app/SingleInstance.h"
#include "app/StartupQuestion.h"
#include "tests/support/ScriptedPrompter.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>

#include <array>
#include <cstdio>
#include <unistd.h>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        say(QStringLiteral("usage: SingleInstanceHelper <name> <sim|nao> [shown|hidden|minimized]"));
        return 2;
    }
    const QString mode = args.value(3, QStringLiteral("shown"));

    SingleInstance instance(args.at(1));
    ScriptedPrompter prompter;
    prompter.setNextAnswers({args.at(2) == QLatin1String("sim")});
    const bool start = shouldStartAnotherCopy(instance, prompter);
    for (const ScriptedPrompter::Call& call : prompter.calls()) {
        say(QStringLiteral("asked ") + call.text);
    }
    if (!start) {
        say(QStringLiteral("not started"));
        return 0;
    }

    QWidget window;
    window.resize(320, 200);
    instance.listen(&window);
    // After a request to come up, report when the window has actually taken the focus.
    bool awaitingFocus = false;
    const auto reportFocus = [&window, &awaitingFocus] {
        if (awaitingFocus && QGuiApplication::focusWindow() == window.windowHandle()) {
            awaitingFocus = false;
            say(QStringLiteral("active"));
        }
    };
    QObject::connect(&instance, &SingleInstance::activated, &window, [&] {
        say(QStringLiteral("activated visible=%1 minimized=%2")
                .arg(int(window.isVisible()))
                .arg(int(window.isMinimized())));
        awaitingFocus = true;
        reportFocus();
    });
    QObject::connect(&app, &QGuiApplication::focusWindowChanged, &window, reportFocus);
    if (mode == QLatin1String("minimized")) {
        window.showMinimized();
    } else if (mode != QLatin1String("hidden")) {
        window.show();
    }
    // Another window in front, as the user's other work would be, so that the main window
    // must be brought forward to get the focus.
    QWidget other;
    other.show();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        std::array<char, 64> buffer{};
        if (::read(STDIN_FILENO, buffer.data(), buffer.size()) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    say(QStringLiteral("started"));
    const int result = QApplication::exec();
    say(QStringLiteral("ended"));
    return result;
}
