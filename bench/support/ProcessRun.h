#pragma once

#include <QString>
#include <QStringList>

// One run of a whole process, exec to exit, with what the kernel counted for it alone: the
// peers are timed the same way, so that process is compared with process.
struct ProcessRun
{
    bool ok = false;   // started, exited normally with status 0
    double wallMs = 0; // exec to exit, by the monotonic clock
    double cpuMs = 0;  // user and system time of the process (and any children it waited for)
    long peakKb = 0;   // its largest resident set
};

// Runs `program` (looked up in PATH) with `arguments` under /usr/bin/time (Debian's package
// time), which counts its peak memory; its standard output goes to
// `outputPath` (or nowhere when empty), its errors to ours. `environment` entries
// ("NAME=value") are added to ours.
ProcessRun runProcess(const QString& program, const QStringList& arguments, const QString& outputPath = {},
                      const QStringList& environment = {});
