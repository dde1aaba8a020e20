#include "config/IniFile.h"
#include "config/ServerSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// pgmq.ini as staff write it on Windows: any letter case, CRLF, old code pages, and
// passwords full of characters that other readers would interpret.
class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    void values_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        const QByteArray longValue(20000, 'x');
        // clang-format off
        QTest::newRow("plain")            << QByteArray("[Servidor]\nHostName=db1\n")            << "HostName" << "db1";
        QTest::newRow("any case")         << QByteArray("[SERVIDOR]\r\nhostname = db1 \r\n")     << "HostName" << "db1";
        QTest::newRow("CRLF")             << QByteArray("[Servidor]\r\nUser=ana\r\n")           << "User"     << "ana";
        QTest::newRow("symbols as typed") << QByteArray("[Servidor]\nPassword=a\\b,c;d#e=f\n")  << "Password" << "a\\b,c;d#e=f";
        QTest::newRow("inner quotes")     << QByteArray("[Servidor]\nPassword=a\"b\n")          << "Password" << "a\"b";
        QTest::newRow("quoted")           << QByteArray("[Servidor]\nPassword=\" x; \"\n")      << "Password" << " x; ";
        QTest::newRow("UTF-8 with BOM")   << QByteArray("\xEF\xBB\xBF[Servidor]\nUser=jo\xC3\xA3o\n") << "User" << "joão";
        QTest::newRow("Windows-1252")     << QByteArray("[Servidor]\nUser=jo\xE3o\n")           << "User"     << "joão";
        // A byte-order mark before text that turns out to be Windows-1252 after all.
        QTest::newRow("BOM, then 1252")   << QByteArray("\xEF\xBB\xBF[Servidor]\nUser=jo\xE3o\n") << "User" << "joão";
        QTest::newRow("BOM, 1252 euro")   << QByteArray("\xEF\xBB\xBF[Servidor]\r\nPassword=10\x80\r\n") << "Password" << "10€";
        QTest::newRow("comment lines")    << QByteArray("; x\n# y\n[Servidor]\n;User=a\nUser=b\n") << "User"  << "b";
        QTest::newRow("first one wins")   << QByteArray("[Servidor]\nUser=a\nUser=b\n")         << "User"     << "a";
        QTest::newRow("other section")    << QByteArray("[Outro]\nUser=a\n")                    << "User"     << "";
        QTest::newRow("no section")       << QByteArray("User=a\n")                             << "User"     << "";
        QTest::newRow("empty file")       << QByteArray()                                        << "User"     << "";
        QTest::newRow("garbage bytes")    << QByteArray("\x00\xFF\xFE[\x01\n=\n[Servidor\nUser=a\n", 22) << "User" << "";
        QTest::newRow("very long line")   << QByteArray("[Servidor]\nPassword=") + longValue + "\n" << "Password" << QString(longValue);
        QTest::newRow("empty value")      << QByteArray("[Servidor]\nUser=\n")                  << "User"     << "";
        // clang-format on
    }

    void values()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QCOMPARE(IniFile::fromBytes(file).readString(QStringLiteral("Servidor"), key), value);
    }

    void missingFileReadsEmptyAndServerSettingsFollowTheKeys()
    {
        QTemporaryDir dir;
        const IniFile missing(ProgramFiles::settingsPath(dir.path()));
        QVERIFY(!missing.exists());
        QCOMPARE(missing.readString(QStringLiteral("Servidor"), QStringLiteral("HostName")), QString());

        QFile f(ProgramFiles::settingsPath(dir.path()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[servidor]\r\nHOSTNAME=h\r\ndatabase=d\r\nUser=u\r\nPassword=p;w\r\n");
        f.close();
        const ServerSettings s = ServerSettings::fromIni(IniFile(ProgramFiles::settingsPath(dir.path())));
        QCOMPARE(QStringList({s.hostName, s.database, s.user, s.password}),
                 QStringList({"h", "d", "u", "p;w"}));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "TestIniFile.moc"
