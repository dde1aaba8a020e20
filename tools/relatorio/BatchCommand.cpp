/*
 * Runs the batch report command. It parses the arguments and then either prints the help or the
 * version, or hands the options to BatchExport and prints the text it returns. Each BatchError,
 * AppError or other std::exception is caught and passed to fail(), which writes it on standard
 * error and returns the exit status. drawsPages parses the arguments it is given on its own, to
 * tell beforehand whether pages will be drawn.
 */
#include "tools/relatorio/BatchCommand.h"

#include "config/ServerSettings.h"
#include "core/ErrorText.h"
#include "tools/ConsoleOutput.h"
#include "tools/relatorio/BatchError.h"
#include "tools/relatorio/BatchExport.h"
#include "tools/relatorio/BatchOptions.h"
#include "tools/relatorio/Messages.h"

#include <QCoreApplication>

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// Progress lines are written only when the error output is a terminal, so redirected runs get
// none.
bool stderrIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

} // namespace

namespace relatorio {

bool drawsPages(const QStringList& arguments)
{
    // Any parse exception yields false instead of propagating.
    try {
        const BatchOptions options = BatchOptions::parse(arguments);
        return options.action == BatchOptions::Action::Export &&
               (!options.pdfPath.isEmpty() || !options.painelPath.isEmpty());
    } catch (const std::exception&) {
        return false;
    }
}

int fail(int code, const QString& text)
{
    QString shown = errorBoxText(text) + QLatin1Char('\n');
    // A bad argument also gets a second line pointing to the help.
    if (code == BatchError::BadArguments)
        shown += messages::useHelp() + QLatin1Char('\n');
    console::write(stderr, shown);
    return code;
}

int runCommand(PageOutput* pages)
{
    try {
        // mid(1) drops the program's own name.
        const BatchOptions options = BatchOptions::parse(QCoreApplication::arguments().mid(1));
        if (options.action != BatchOptions::Action::Export) {
            const QString settings = ProgramFiles::settingsFile(QCoreApplication::applicationDirPath());
            const QString text = options.action == BatchOptions::Action::Help
                                     ? BatchOptions::usage() + QLatin1Char('\n') +
                                           ProgramFiles::settingsNote(settings) + QLatin1Char('\n')
                                     : BatchOptions::version() + QLatin1Char('\n');
            // write() flushes, so a closed pipe is caught here and becomes CannotWrite.
            if (!console::write(stdout, text))
                throw BatchError(BatchError::CannotWrite, console::saidaPadraoFalhou());
            return BatchError::Success;
        }

        BatchExport batch(options, QCoreApplication::applicationDirPath(), pages);
        if (stderrIsTerminal()) {
            batch.setProgress([](int place, int count, const QString& aps) {
                console::write(stderr, messages::progresso(place, count, aps) + QLatin1Char('\n'));
            });
        }
        const QString text = batch.run();
        // Text is printed only for --texto or --conferencia; otherwise run() wrote files and
        // returned an empty string.
        if ((options.texto || options.conferencia) && !console::write(stdout, text))
            throw BatchError(BatchError::CannotWrite, console::saidaPadraoFalhou());
        // With --conferencia, any finding turns the status into FindingsListed (7): two findings
        // give 7, none gives 0.
        return options.conferencia && batch.findingCount() > 0 ? BatchError::FindingsListed
                                                               : BatchError::Success;
    } catch (const BatchError& e) {
        // Caught before AppError, which it derives from, so its own exit code is kept.
        return fail(e.exitCode(), e.text());
    } catch (const AppError& e) {
        return fail(BatchError::OtherFailure, e.text());
    } catch (const std::exception& e) {
        return fail(BatchError::OtherFailure, QString::fromUtf8(e.what()));
    }
}

} // namespace relatorio
