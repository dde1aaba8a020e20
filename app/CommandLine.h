#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the program prints instead of opening its window when asked on the command line:
// --help (the settings file it reads) and --versao or --version. Any other argument is
// left alone, as it always was. `arguments` without the program's own name.
std::optional<QString> commandLineAnswer(const QStringList& arguments, const QString& programFolder);

// The same, from main's own arguments, before any application object exists: one is made
// only when there is something to answer (the help needs the program's folder).
std::optional<QString> commandLineAnswer(int& argc, char** argv);
