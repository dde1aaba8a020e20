// tramelia-relatorio-paginas: the part of the batch report command that draws pages (the
// reports' PDF, the indicator panel). tramelia-relatorio runs it in its place, with the same
// arguments, when --pdf or --painel is asked for; it does everything the command does, on a
// widget application, since the panel's charts are Qt Charts widgets.

#include "core/QtTranslation.h"
#include "tools/relatorio/BatchCommand.h"
#include "tools/relatorio/BatchPages.h"

#include <QApplication>
#include <QTranslator>

namespace {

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

} // namespace

int main(int argc, char* argv[])
{
    chooseOffscreenPlatform();
    // The platform's start-up warnings about the desktop session (such as no
    // XDG_RUNTIME_DIR under a scheduler) say nothing about the reports and would fill the
    // log of every scheduled run.
    defaultHandler = qInstallMessageHandler(startupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(defaultHandler);
    // The reason Qt gives when the PDF cannot be written, in Portuguese like the rest.
    QTranslator qtTranslator;
    installQtTranslation(qtTranslator);

    BatchPages pages;
    return relatorio::runCommand(&pages);
}
