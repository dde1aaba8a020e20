#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>

// Holds the server still (SIGSTOP) for as long as it lives: it keeps its connections but
// answers nothing, as a server that hangs. It always lets the server run again.
class FrozenServer
{
public:
    explicit FrozenServer(qint64 pid) : m_pid(static_cast<pid_t>(pid))
    {
        ::kill(m_pid, SIGSTOP);
        // The signal takes a moment to reach every thread, and a thread still running
        // would answer the next request.
        m_stopped = QTest::qWaitFor([this] { return allThreadsStopped(); }, 5000);
    }
    ~FrozenServer() { thaw(); }
    FrozenServer(const FrozenServer&) = delete;
    FrozenServer& operator=(const FrozenServer&) = delete;
    [[nodiscard]] bool stopped() const { return m_stopped; }
    void thaw()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGCONT);
        m_pid = 0;
    }

private:
    [[nodiscard]] bool allThreadsStopped() const
    {
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(m_pid));
        const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& id : ids) {
            QFile stat(tasks.filePath(id + QStringLiteral("/stat")));
            if (!stat.open(QIODevice::ReadOnly))
                return false;
            // The state follows the command name, which is in parentheses.
            const QByteArray line = stat.readAll();
            const qsizetype state = line.lastIndexOf(')') + 2;
            if (state < 2 || state >= line.size() || line.at(state) != 'T')
                return false;
        }
        return !ids.isEmpty();
    }

    pid_t m_pid;
    bool m_stopped = false;
};

// The longest time the event loop went without serving a 50 ms timer: how long the window
// looked frozen to the user.
class GapMeter
{
public:
    GapMeter()
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }
    [[nodiscard]] qint64 longest() const { return std::max(m_longest, m_clock.elapsed() - m_last); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};
