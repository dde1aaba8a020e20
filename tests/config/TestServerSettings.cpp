/*
 * Checks which pgmq.ini ProgramFiles chooses and the note shown about it. settingsFile gets the
 * program folder and an optional system-wide path. Each row creates the files it wants, as empty
 * files in two temporary folders, and compares the path chosen. settingsNote is compared with the
 * missing-file message before the file is created, and with a "Configuração:" line after.
 */
#include "config/Messages.h"
#include "config/ServerSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Which pgmq.ini the program reads: its own folder's first, so that a copied folder works
// as it always did; the system-wide file of an installed copy only when its folder has none.
class TestServerSettings : public QObject
{
    Q_OBJECT

private slots:
    void settingsFile_data()
    {
        QTest::addColumn<bool>("beside");
        QTest::addColumn<bool>("system");
        // When false, an empty system path is passed, as on a platform with no system-wide place.
        QTest::addColumn<bool>("systemPlace");
        QTest::addColumn<QString>("chosen");
        // clang-format off
        QTest::newRow("beside only")          << true  << false << true  << "beside";
        QTest::newRow("system only")          << false << true  << true  << "system";
        QTest::newRow("both: beside first")   << true  << true  << true  << "beside";
        // With neither file present, the path beside the program is returned, so that is the file
        // reported as missing.
        QTest::newRow("neither")              << false << false << true  << "beside";
        QTest::newRow("no system-wide place") << false << false << false << "beside";
        // clang-format on
    }

    void settingsFile()
    {
        QFETCH(bool, beside);
        QFETCH(bool, system);
        QFETCH(bool, systemPlace);
        QFETCH(QString, chosen);
        QTemporaryDir program;
        QTemporaryDir etc;
        const QString besidePath = ProgramFiles::settingsPath(program.path());
        const QString systemPath = etc.filePath(QStringLiteral("pgmq.ini"));
        // Opening for writing creates an empty file, which already counts as present. The QFile
        // closes when it goes out of scope.
        for (const auto& [wanted, path] : {std::pair{beside, besidePath}, std::pair{system, systemPath}}) {
            QFile f(path);
            if (wanted)
                QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString expected = chosen == QLatin1String("system") ? systemPath : besidePath;
        QCOMPARE(ProgramFiles::settingsFile(program.path(), systemPlace ? systemPath : QString()), expected);
    }

    void noteSaysWhetherTheFileIsThere()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pgmq.ini"));
        // configuracaoAusente is the missing-file message for this path.
        QCOMPARE(ProgramFiles::settingsNote(path), config::messages::configuracaoAusente(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(ProgramFiles::settingsNote(path), QStringLiteral("Configuração: ") + path);
    }
};

QTEST_GUILESS_MAIN(TestServerSettings)
#include "TestServerSettings.moc"
