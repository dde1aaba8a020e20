// The batch report command: the reports of a period, or of one area, as one PDF or as text
// on standard output, without a window. See BatchOptions::usage() for the interface.

#include "config/ServerSettings.h"
#include "core/ErrorText.h"
#include "core/QtTranslation.h"
#include "tools/ConsoleOutput.h"
#include "tools/relatorio/BatchError.h"
#include "tools/relatorio/BatchExport.h"
#include "tools/relatorio/BatchOptions.h"
#include "tools/relatorio/Messages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTranslator>

#include <cstdio>
#include <memory>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

bool stderrIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

// The command never shows a window: on Linux it draws on Qt's offscreen platform, so it
// runs on a server without a display and is not stopped by a stale DISPLAY either. A
// platform chosen in the environment is kept.
void chooseOffscreenPlatform()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
}

QtMessageHandler defaultHandler = nullptr;

// Only errors pass while the application starts.
void startupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if ((type == QtCriticalMsg || type == QtFatalMsg) && defaultHandler)
        defaultHandler(type, context, message);
}

// Only the reports' PDF and the panel draw pages (fonts, and Qt Charts' widgets for the
// panel): they get a widget application. The CSV, the text, --help and a bad argument need
// no platform, fonts or widgets, which take most of a short run's start.
bool drawsPages(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    try {
        const BatchOptions options = BatchOptions::parse(arguments);
        return options.action == BatchOptions::Action::Export &&
               (!options.pdfPath.isEmpty() || !options.painelPath.isEmpty());
    } catch (const std::exception&) {
        return false; // told once the application is made, as any other bad argument
    }
}

int fail(const BatchError& error)
{
    QString text = errorBoxText(error.text()) + QLatin1Char('\n');
    if (error.exitCode() == BatchError::BadArguments)
        text += relatorio::messages::useHelp() + QLatin1Char('\n');
    console::write(stderr, text);
    return error.exitCode();
}

} // namespace

int main(int argc, char* argv[])
{
    std::unique_ptr<QCoreApplication> app;
    if (drawsPages(argc, argv)) {
        chooseOffscreenPlatform();
        // The platform's start-up warnings about the desktop session (such as no
        // XDG_RUNTIME_DIR under a scheduler) say nothing about the reports and would fill
        // the log of every scheduled run.
        defaultHandler = qInstallMessageHandler(startupMessages);
        app = std::make_unique<QApplication>(argc, argv);
        qInstallMessageHandler(defaultHandler);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The reason Qt gives when the PDF cannot be written, in Portuguese like the rest.
    QTranslator qtTranslator;
    installQtTranslation(qtTranslator);

    try {
        const BatchOptions options = BatchOptions::parse(QCoreApplication::arguments().mid(1));
        if (options.action != BatchOptions::Action::Export) {
            const QString settings = ProgramFiles::settingsFile(QCoreApplication::applicationDirPath());
            const QString text = options.action == BatchOptions::Action::Help
                                     ? BatchOptions::usage() + QLatin1Char('\n') +
                                           ProgramFiles::settingsNote(settings) + QLatin1Char('\n')
                                     : BatchOptions::version() + QLatin1Char('\n');
            if (!console::write(stdout, text))
                throw BatchError(BatchError::CannotWrite, console::saidaPadraoFalhou());
            return BatchError::Success;
        }

        BatchExport batch(options, QCoreApplication::applicationDirPath());
        if (stderrIsTerminal()) {
            batch.setProgress([](int place, int count, const QString& aps) {
                console::write(stderr, relatorio::messages::progresso(place, count, aps) + QLatin1Char('\n'));
            });
        }
        const QString text = batch.run();
        if (options.texto && !console::write(stdout, text))
            throw BatchError(BatchError::CannotWrite, console::saidaPadraoFalhou());
        return BatchError::Success;
    } catch (const BatchError& e) {
        return fail(e);
    } catch (const AppError& e) {
        return fail(BatchError(BatchError::OtherFailure, e.text()));
    } catch (const std::exception& e) {
        return fail(BatchError(BatchError::OtherFailure, QString::fromUtf8(e.what())));
    }
}
