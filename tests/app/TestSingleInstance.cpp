#include "app/SingleInstance.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

const QString question = QStringLiteral("O TRAMELIA já está aberto, deseja abrir novamente?");
constexpr int startTimeoutMs = 15000;

// One copy of the helper program, with everything it has printed so far.
class Copy
{
public:
    Copy(const QString& name, const QString& answer, const QString& mode)
    {
        m_process.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/SingleInstanceHelper"));
        m_process.setArguments({name, answer, mode});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~Copy()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    QStringList lines()
    {
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_output.split(u'\n', Qt::SkipEmptyParts);
    }
    bool printed(const QString& line) { return lines().contains(line); }
    // Waits until the copy is up with its window, or has ended without one.
    bool waitStarted()
    {
        return QTest::qWaitFor([this] { return printed(QStringLiteral("started")) || finished(); },
                               startTimeoutMs) &&
               printed(QStringLiteral("started"));
    }
    int count(const QString& line) { return static_cast<int>(lines().count(line)); }
    // Closing its input asks the copy to end as if its window were closed.
    void quit() { m_process.closeWriteChannel(); }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    [[nodiscard]] bool finished() const { return m_process.state() == QProcess::NotRunning; }
    [[nodiscard]] int exitCode() const { return m_process.exitCode(); }
    [[nodiscard]] QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }

private:
    QProcess m_process;
    QString m_output;
};

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void noCopyRunning_startsWithoutQuestion();
    void answerNao_restoresAndRaisesRunningWindow_data();
    void answerNao_restoresAndRaisesRunningWindow();
    void answerSim_startsSecondCopyWithoutTakingTheName();
    void firstCopyGone_secondCopyTakesOver_data();
    void firstCopyGone_secondCopyTakesOver();
    void killedCopy_doesNotBlockNextStart();

private:
    Copy& start(const QString& answer, const QString& mode = QStringLiteral("shown"));

    QString m_name;
    std::unique_ptr<SingleInstance> m_probe;
    std::vector<std::unique_ptr<Copy>> m_copies;
};

void TestSingleInstance::init()
{
    // A name of its own per test and per run, so that nothing here meets a real copy of
    // the program or another run of these tests.
    static int serial = 0;
    m_name = QStringLiteral("TrameliaTest-%1-%2").arg(QCoreApplication::applicationPid()).arg(++serial);
    m_probe = std::make_unique<SingleInstance>(m_name);
}

void TestSingleInstance::cleanup()
{
    m_copies.clear();
    QLocalServer::removeServer(m_probe->serverName());
    QFile::remove(m_probe->lockFileName());
    m_probe.reset();
}

Copy& TestSingleInstance::start(const QString& answer, const QString& mode)
{
    m_copies.push_back(std::make_unique<Copy>(m_name, answer, mode));
    return *m_copies.back();
}

void TestSingleInstance::noCopyRunning_startsWithoutQuestion()
{
    QVERIFY(!m_probe->isAnotherRunning());

    // Answering Não would end it at once, were it asked.
    Copy& first = start(QStringLiteral("nao"));
    QVERIFY(first.waitStarted());
    QCOMPARE(first.lines(), QStringList{QStringLiteral("started")});
    QVERIFY(m_probe->isAnotherRunning());

    first.quit();
    QTRY_VERIFY_WITH_TIMEOUT(first.finished(), startTimeoutMs);
    QCOMPARE(first.exitCode(), 0);
    QVERIFY(first.printed(QStringLiteral("ended")));
    QVERIFY(!m_probe->isAnotherRunning());
}

void TestSingleInstance::answerNao_restoresAndRaisesRunningWindow_data()
{
    QTest::addColumn<QString>("mode");

    // clang-format off
    QTest::newRow("shown")     << QStringLiteral("shown");
    QTest::newRow("hidden")    << QStringLiteral("hidden");
    QTest::newRow("minimized") << QStringLiteral("minimized");
    // clang-format on
}

void TestSingleInstance::answerNao_restoresAndRaisesRunningWindow()
{
    QFETCH(QString, mode);
    Copy& running = start(QStringLiteral("nao"), mode);
    QVERIFY(running.waitStarted());

    Copy& second = start(QStringLiteral("nao"));
    QTRY_VERIFY_WITH_TIMEOUT(second.finished(), startTimeoutMs);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(second.lines(),
             (QStringList{QStringLiteral("asked ") + question, QStringLiteral("not started")}));

    QTRY_VERIFY_WITH_TIMEOUT(running.printed(QStringLiteral("activated visible=1 minimized=0")),
                             startTimeoutMs);
    // It comes forward and takes the focus from the window in front of it.
    QTRY_VERIFY_WITH_TIMEOUT(running.printed(QStringLiteral("active")), startTimeoutMs);
}

void TestSingleInstance::answerSim_startsSecondCopyWithoutTakingTheName()
{
    Copy& first = start(QStringLiteral("nao"));
    QVERIFY(first.waitStarted());
    Copy& second = start(QStringLiteral("sim"));
    QVERIFY(second.waitStarted());
    QCOMPARE(second.lines(), (QStringList{QStringLiteral("asked ") + question, QStringLiteral("started")}));

    // A third start still finds the first copy, and only the first comes up.
    Copy& third = start(QStringLiteral("nao"));
    QTRY_VERIFY_WITH_TIMEOUT(third.finished(), startTimeoutMs);
    QVERIFY(third.printed(QStringLiteral("not started")));
    QTRY_COMPARE_WITH_TIMEOUT(first.count(QStringLiteral("activated visible=1 minimized=0")), 1,
                              startTimeoutMs);

    // The second copy ending leaves the first one's name in place.
    second.quit();
    QTRY_VERIFY_WITH_TIMEOUT(second.finished(), startTimeoutMs);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(m_probe->isAnotherRunning());
    Copy& fourth = start(QStringLiteral("nao"));
    QTRY_VERIFY_WITH_TIMEOUT(fourth.finished(), startTimeoutMs);
    QVERIFY(fourth.printed(QStringLiteral("asked ") + question));
    QTRY_COMPARE_WITH_TIMEOUT(first.count(QStringLiteral("activated visible=1 minimized=0")), 2,
                              startTimeoutMs);
    QVERIFY(!second.lines().join(u'\n').contains(QStringLiteral("activated")));
}

void TestSingleInstance::firstCopyGone_secondCopyTakesOver_data()
{
    QTest::addColumn<bool>("killed");

    // clang-format off
    QTest::newRow("closed") << false;
    QTest::newRow("killed") << true;
    // clang-format on
}

void TestSingleInstance::firstCopyGone_secondCopyTakesOver()
{
    QFETCH(bool, killed);
    Copy& first = start(QStringLiteral("nao"));
    QVERIFY(first.waitStarted());
    Copy& second = start(QStringLiteral("sim"));
    QVERIFY(second.waitStarted());

    if (killed) {
        first.kill();
    } else {
        first.quit();
        QTRY_VERIFY_WITH_TIMEOUT(first.finished(), startTimeoutMs);
    }

    // A later start finds the copy still open, as it would find its window.
    QTRY_VERIFY_WITH_TIMEOUT(m_probe->isAnotherRunning(), startTimeoutMs);
    Copy& third = start(QStringLiteral("nao"));
    QTRY_VERIFY_WITH_TIMEOUT(third.finished(), startTimeoutMs);
    QVERIFY(third.printed(QStringLiteral("not started")));
    QTRY_VERIFY_WITH_TIMEOUT(second.printed(QStringLiteral("activated visible=1 minimized=0")),
                             startTimeoutMs);
}

void TestSingleInstance::killedCopy_doesNotBlockNextStart()
{
    Copy& first = start(QStringLiteral("nao"));
    QVERIFY(first.waitStarted());
    first.kill();
    QCOMPARE(first.exitStatus(), QProcess::CrashExit);
    // What the killed copy left behind.
    QVERIFY(QFile::exists(m_probe->lockFileName()));
    QVERIFY(QFile::exists(QDir::temp().filePath(m_probe->serverName())));
    QVERIFY(!m_probe->isAnotherRunning());

    Copy& next = start(QStringLiteral("nao"));
    QVERIFY(next.waitStarted());
    QCOMPARE(next.lines(), QStringList{QStringLiteral("started")});

    // It owns the name: the start after it finds it and brings it up.
    Copy& later = start(QStringLiteral("nao"));
    QTRY_VERIFY_WITH_TIMEOUT(later.finished(), startTimeoutMs);
    QVERIFY(later.printed(QStringLiteral("asked ") + question));
    QTRY_VERIFY_WITH_TIMEOUT(next.printed(QStringLiteral("activated visible=1 minimized=0")), startTimeoutMs);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "TestSingleInstance.moc"
