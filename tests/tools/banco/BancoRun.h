#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs the administrator's command of the source tree, tools/banco/tramelia-banco, as an
// administrator would, and what it printed. Its suites share this.
namespace banco {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

inline QString script()
{
    return qEnvironmentVariable("TRAMELIA_SOURCE_DIR") + QStringLiteral("/tools/banco/tramelia-banco");
}

// `environment` adds to the test's own (TRAMELIA_BANCO_SENHA, for one).
inline Run run(const QStringList& arguments, const QProcessEnvironment& environment = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("TRAMELIA_BANCO_SENHA"));
    env.insert(environment);
    QProcess process;
    process.setProcessEnvironment(env);
    // Not a terminal: the command never waits for a typed password.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(script(), arguments);
    Run result;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace banco
