/*
 * Turns help and version flags into text printed instead of opening the window; the argc/argv form
 * converts main's arguments and delegates to the list form.
 */
#include "app/CommandLine.h"

#include "app/Messages.h"
#include "config/ServerSettings.h"
#include "core/Version.h"

#include <QCoreApplication>

std::optional<QString> commandLineAnswer(const QStringList& arguments, const QString& programFolder)
{
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        const QString settings = ProgramFiles::settingsFile(programFolder);
        // Help ends with the note naming the settings file chosen for this program folder.
        return app::messages::ajuda() + QLatin1Char('\n') + ProgramFiles::settingsNote(settings) +
               QLatin1Char('\n');
    }
    if (arguments.contains(QStringLiteral("--versao")) || arguments.contains(QStringLiteral("--version")))
        return QStringLiteral("tramelia %1\n").arg(QStringLiteral(TRAMELIA_VERSION));
    return std::nullopt;
}

std::optional<QString> commandLineAnswer(int& argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // A first pass with an empty folder only tests for an answer, so a plain start makes no
    // application object here.
    if (!commandLineAnswer(arguments, {}))
        return std::nullopt;
    // No display is needed to answer, so no QApplication.
    const QCoreApplication core(argc, argv);
    return commandLineAnswer(arguments, QCoreApplication::applicationDirPath());
}
