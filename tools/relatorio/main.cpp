// The batch report command: the reports of a period, or of one area, as one PDF or as text
// on standard output, without a window. See BatchOptions::usage() for the interface.
//
// This executable links only Qt Core: the text, the CSV, --help and a bad argument need no
// platform, fonts or widgets, whose libraries took most of a short run's start. The pages
// (--pdf, --painel) are drawn by tramelia-relatorio-paginas, beside it in the same folder,
// which is run in its place with the same arguments.

#include "core/QtTranslation.h"
#include "tools/relatorio/BatchCommand.h"
#include "tools/relatorio/BatchError.h"
#include "tools/relatorio/Messages.h"
#include "tools/relatorio/PageOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

#include <cstdio>
#include <vector>

#ifdef Q_OS_WIN
#include <QProcess>
#else
#include <QFile>
#include <unistd.h>
#endif

namespace {

// Hands the run over to the program that draws the pages. On Unix it replaces this
// process, so its exit status, its output and its error output (and whether that is a
// terminal) are the command's own; returns only when it cannot be started.
int drawPages([[maybe_unused]] const std::vector<char*>& given)
{
    const QString program = QCoreApplication::applicationDirPath() + QLatin1Char('/') + pagesProgramName();
#ifdef Q_OS_WIN
    const int code = QProcess::execute(program, QCoreApplication::arguments().mid(1));
    if (code >= 0)
        return code;
    if (code == -1) // it crashed; whatever it said is on the error output already
        return BatchError::OtherFailure;
#else
    const QByteArray path = QFile::encodeName(program);
    std::vector<char*> arguments(given);
    arguments[0] = const_cast<char*>(path.constData());
    arguments.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    execv(path.constData(), arguments.data());
#endif
    return relatorio::fail(BatchError::OtherFailure,
                           relatorio::messages::semPaginas(QDir::toNativeSeparators(program)));
}

} // namespace

int main(int argc, char* argv[])
{
    // The arguments as given, for the pages' program.
    const std::vector<char*> given(argv, argv + argc);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCoreApplication app(argc, argv);
    if (relatorio::drawsPages(arguments))
        return drawPages(given);

    // The reason Qt gives when a file cannot be written, in Portuguese like the rest.
    QTranslator qtTranslator;
    installQtTranslation(qtTranslator);
    return relatorio::runCommand(nullptr);
}
