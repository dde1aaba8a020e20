/*
 * Data-driven checks of commandLineAnswer. Each row gives the arguments and the prefix the answer
 * must start with, or a null string when the program must open its window instead. A temporary
 * folder stands in for the program's folder, so the help's settings line points into it.
 */
#include "app/CommandLine.h"
#include "core/Version.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// What the program answers on its command line instead of opening its window, and that
// anything else still opens it.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void answers_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("start");
        // Built from the TRAMELIA_VERSION macro with a trailing newline. Used as a prefix, it must
        // match the start of the answer in full.
        const QString version = QStringLiteral("tramelia " TRAMELIA_VERSION "\n");
        // clang-format off
        QTest::newRow("--version")           << QStringList{"--version"}             << version;
        QTest::newRow("--versao")            << QStringList{"--versao"}              << version;
        QTest::newRow("--help")              << QStringList{"--help"}                << "Uso: tramelia ";
        // Help wins over version whatever their order: --versao given first still yields the usage
        // text.
        QTest::newRow("help before version") << QStringList{"--versao", "-h"}        << "Uso: tramelia ";
        // A null QString marks the rows that expect no answer. answers() compares has_value
        // against !isNull, so an empty but non-null string would instead demand an answer.
        QTest::newRow("nothing")             << QStringList{}                        << QString();
        QTest::newRow("Qt's own options")    << QStringList{"-style", "fusion"}      << QString();
        QTest::newRow("unknown option")      << QStringList{"--outra"}               << QString();
        // clang-format on
    }

    void answers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, start);
        const std::optional<QString> answer = commandLineAnswer(arguments, m_folder.path());
        QCOMPARE(answer.has_value(), !start.isNull());
        if (answer)
            QVERIFY2(answer->startsWith(start), qPrintable(*answer));
    }

    // The help's last line names the file the window would read: here the folder's own.
    void helpNamesTheSettingsFile()
    {
        // Creates an empty pgmq.ini in the folder before asking for help. The expected last line
        // then names this file by its full path.
        QFile ini(m_folder.filePath(QStringLiteral("pgmq.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.close();
        const std::optional<QString> answer = commandLineAnswer({QStringLiteral("--help")}, m_folder.path());
        QVERIFY(answer);
        QVERIFY2(answer->endsWith(QStringLiteral("\nConfiguração: ") + ini.fileName() + QLatin1Char('\n')),
                 qPrintable(*answer));
    }

private:
    // One folder serves every test function of the class. QTemporaryDir removes it when the test
    // object is destroyed.
    QTemporaryDir m_folder;
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "TestCommandLine.moc"
