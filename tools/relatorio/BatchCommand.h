#pragma once

#include <QStringList>

class PageOutput;

namespace relatorio {

// Whether the arguments ask for pages (--pdf or --painel): only those need fonts and
// widgets. Arguments that cannot be read ask for none; they are told as a bad argument by
// whoever runs the command.
bool drawsPages(const QStringList& arguments);

// The command once its application exists: reads QCoreApplication::arguments(), writes
// the help, the version or the reports (the pages through `pages`, which may be null when
// none are asked for), tells any failure in Portuguese on the error output and returns the
// exit status (BatchError::ExitCode).
int runCommand(PageOutput* pages);

// Tells `text` on the error output as the command tells any failure and returns `code`.
int fail(int code, const QString& text);

} // namespace relatorio
