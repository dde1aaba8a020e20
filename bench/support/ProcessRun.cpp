/*
 * Runs a program under /usr/bin/time with posix_spawn, waits for it with wait4, and fills a
 * ProcessRun. The figures come from the wall clock, the kernel's usage counts for the child and
 * the peak that time writes to a temporary file.
 */
#include "bench/support/ProcessRun.h"

#include <QElapsedTimer>
#include <QTemporaryFile>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

ProcessRun runProcess(const QString& program, const QStringList& arguments, const QString& outputPath,
                      const QStringList& environment)
{
    // The kernel's peak for a process begins at the size of the process it was forked from
    // (a benchmark holding thousands of rows): GNU time, small itself, runs the program and
    // writes the program's own peak to a file.
    QTemporaryFile peakFile;
    if (!peakFile.open())
        return {};
    // posix_spawn does not search PATH, so argv[0] is time's absolute path and time itself looks
    // the program up. The -o option keeps the peak out of standard error, which stays ours.
    std::vector<QByteArray> argBytes{
        "/usr/bin/time", "-f", "%M", "-o", peakFile.fileName().toLocal8Bit(), program.toLocal8Bit()};
    for (const QString& a : arguments)
        argBytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    // argv and envp point into argBytes and envBytes, so both vectors must stay alive until the
    // spawn.
    for (QByteArray& a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<QByteArray> envBytes;
    // The child gets our environment with `environment` appended after it.
    for (char** e = environ; *e; ++e)
        envBytes.emplace_back(*e);
    for (const QString& e : environment)
        envBytes.push_back(e.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& e : envBytes)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray out = outputPath.isEmpty() ? QByteArray("/dev/null") : outputPath.toLocal8Bit();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    ProcessRun run;
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return run;
    int status = 0;
    rusage usage{};
    pid_t waited = 0;
    do {
        // A signal can interrupt the wait; it is retried so the started child is reaped.
        waited = wait4(pid, &status, 0, &usage);
    } while (waited < 0 && errno == EINTR);
    run.wallMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (waited != pid)
        return run;
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    // These counts are time's, and they include the program it waited for.
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    bool isNumber = false;
    // The peak is on the last line; time may write a line before it, such as a note of a nonzero
    // exit.
    run.peakKb = peakFile.readAll().trimmed().split('\n').last().toLong(&isNumber);
    if (!isNumber)
        run.ok = false;
    return run;
}
