/*
 * Checks how pgmq.ini is read. IniFile turns bytes or a file into values looked up by section and
 * key. ServerSettings::fromIni takes the four server values from the Servidor section, or throws
 * SettingsError. The data rows feed raw bytes through IniFile::fromBytes, so encodings, line ends,
 * letter case, quoting, comments and repeated keys are checked without touching the disk. The
 * other tests use real paths in a QTemporaryDir, a folder or /proc/self/mem: a missing file reads
 * as empty, while an unreadable one carries a message that fromIni throws unchanged.
 */
#include "config/IniFile.h"
#include "config/ServerSettings.h"
#include "config/SettingsError.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Encodes the text with a leading byte-order mark, giving the bytes of a UTF-16 file in the chosen
// byte order.
QByteArray utf16(const QString& text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// The path as the messages show it, with the platform's own separators.
QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// pgmq.ini as staff write it on Windows: any letter case, CRLF, old code pages, and
// passwords full of characters that other readers would interpret.
class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    // Each row holds raw file bytes, the key looked up in Servidor, and the expected string. An
    // empty expected value also covers a key or section that is not found, since those rows expect
    // an empty result.
    void values_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Twenty thousand characters, to show that a very long line comes back whole.
        const QByteArray longValue(20000, 'x');
        // clang-format off
        QTest::newRow("plain")            << QByteArray("[Servidor]\nHostName=db1\n")            << "HostName" << "db1";
        // Section and key match in any letter case, and blanks around the key and the value are
        // dropped, so " db1 " reads as "db1".
        QTest::newRow("any case")         << QByteArray("[SERVIDOR]\r\nhostname = db1 \r\n")     << "HostName" << "db1";
        QTest::newRow("CRLF")             << QByteArray("[Servidor]\r\nUser=ana\r\n")           << "User"     << "ana";
        // Backslash, comma, semicolon, hash and a second '=' inside a value are all kept. Only the
        // first '=' splits the key from the value, and ';' or '#' start a comment at the beginning
        // of a line, not inside a value.
        QTest::newRow("symbols as typed") << QByteArray("[Servidor]\nPassword=a\\b,c;d#e=f\n")  << "Password" << "a\\b,c;d#e=f";
        QTest::newRow("inner quotes")     << QByteArray("[Servidor]\nPassword=a\"b\n")          << "Password" << "a\"b";
        // Surrounding double quotes are removed and the blanks and semicolon inside them are kept.
        // The lone inner quote in the row above stays as it is.
        QTest::newRow("quoted")           << QByteArray("[Servidor]\nPassword=\" x; \"\n")      << "Password" << " x; ";
        QTest::newRow("UTF-8 with BOM")   << QByteArray("\xEF\xBB\xBF[Servidor]\nUser=jo\xC3\xA3o\n") << "User" << "joão";
        // Bytes that are not valid UTF-8 are read as Windows-1252, which gives "joão" here.
        QTest::newRow("Windows-1252")     << QByteArray("[Servidor]\nUser=jo\xE3o\n")           << "User"     << "joão";
        // A byte-order mark before text that turns out to be Windows-1252 after all.
        QTest::newRow("BOM, then 1252")   << QByteArray("\xEF\xBB\xBF[Servidor]\nUser=jo\xE3o\n") << "User" << "joão";
        // Even after a byte-order mark, a byte that is invalid as UTF-8 sends the whole file to
        // Windows-1252, where the expected value shows it reading as the euro sign.
        QTest::newRow("BOM, 1252 euro")   << QByteArray("\xEF\xBB\xBF[Servidor]\r\nPassword=10\x80\r\n") << "Password" << "10€";
        QTest::newRow("comment lines")    << QByteArray("; x\n# y\n[Servidor]\n;User=a\nUser=b\n") << "User"  << "b";
        // A repeated key keeps its first value.
        QTest::newRow("first one wins")   << QByteArray("[Servidor]\nUser=a\nUser=b\n")         << "User"     << "a";
        QTest::newRow("other section")    << QByteArray("[Outro]\nUser=a\n")                    << "User"     << "";
        QTest::newRow("no section")       << QByteArray("User=a\n")                             << "User"     << "";
        QTest::newRow("empty file")       << QByteArray()                                        << "User"     << "";
        // NULs, stray markers and an unclosed section header give no value rather than an error.
        // The explicit length keeps the leading NUL in the array.
        QTest::newRow("garbage bytes")    << QByteArray("\x00\xFF\xFE[\x01\n=\n[Servidor\nUser=a\n", 22) << "User" << "";
        QTest::newRow("very long line")   << QByteArray("[Servidor]\nPassword=") + longValue + "\n" << "Password" << QString(longValue);
        QTest::newRow("empty value")      << QByteArray("[Servidor]\nUser=\n")                  << "User"     << "";
        // What Windows editors save as "Unicode": UTF-16 with its byte-order mark.
        QTest::newRow("UTF-16LE with BOM") << utf16("[Servidor]\r\nUser=joão\r\n", QStringConverter::Utf16LE) << "User" << "joão";
        QTest::newRow("UTF-16BE with BOM") << utf16("[Servidor]\r\nUser=joão\r\n", QStringConverter::Utf16BE) << "User" << "joão";
        // A character outside the Basic Multilingual Plane is a surrogate pair in UTF-16 and must
        // come back as one character.
        QTest::newRow("UTF-16, beyond BMP") << utf16("[Servidor]\nPassword=a𝄞b\n", QStringConverter::Utf16LE) << "Password" << "a𝄞b";
        // clang-format on
    }

    void values()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // Every row reads the Servidor section, the only one the expectations refer to.
        QCOMPARE(IniFile::fromBytes(file).readString(QStringLiteral("Servidor"), key), value);
    }

    void missingFileReadsEmptyAndServerSettingsFollowTheKeys()
    {
        QTemporaryDir dir;
        // settingsPath names pgmq.ini inside the given folder. The new temporary folder has none,
        // so this file does not exist.
        const IniFile missing(ProgramFiles::settingsPath(dir.path()));
        QVERIFY(!missing.exists());
        // A missing file is not a read error: readError stays empty and lookups return empty
        // strings.
        QCOMPARE(missing.readError(), QString());
        QCOMPARE(missing.readString(QStringLiteral("Servidor"), QStringLiteral("HostName")), QString());
        const ServerSettings none = ServerSettings::fromIni(missing);
        // QStringList(4) is four empty strings, one per setting.
        QCOMPARE(QStringList({none.hostName, none.database, none.user, none.password}), QStringList(4));

        QFile f(ProgramFiles::settingsPath(dir.path()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Lower-case section, upper-case key and CRLF line ends, as written on Windows. The
        // semicolon in the password must survive.
        f.write("[servidor]\r\nHOSTNAME=h\r\ndatabase=d\r\nUser=u\r\nPassword=p;w\r\n");
        f.close();
        const ServerSettings s = ServerSettings::fromIni(IniFile(ProgramFiles::settingsPath(dir.path())));
        QCOMPARE(QStringList({s.hostName, s.database, s.user, s.password}),
                 QStringList({"h", "d", "u", "p;w"}));
    }

    // The four values reach the client library as C strings: a NUL would cut one short.
    void unusableServerSettingsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        // %1 takes the key's name in each row.
        const QString nul =
            QStringLiteral("O valor de %1 em \"pgmq.ini\" contém um caractere nulo e não pode ser usado");
        const QString noHost = QStringLiteral("HostName em \"pgmq.ini\" não nomeia nenhum servidor");
        // clang-format off
        QTest::newRow("NUL in Password")  << QByteArray("[Servidor]\nPassword=tramelia-pw\0lixo\n", 35)  << nul.arg("Password");
        QTest::newRow("NUL in HostName")  << QByteArray("[Servidor]\nHostName=db1\0db2\n", 27)           << nul.arg("HostName");
        QTest::newRow("NUL in User")      << QByteArray("[Servidor]\nUser=ana\0\n", 20)                  << nul.arg("User");
        QTest::newRow("NUL in Database")  << QByteArray("[Servidor]\nDatabase=\0pgmq\n", 26)             << nul.arg("Database");
        // The check also applies after decoding: here the NUL arrives as a UTF-16 code unit.
        QTest::newRow("NUL in UTF-16")    << utf16(QStringLiteral("[Servidor]\nUser=a") + QChar(0) + "b\n", QStringConverter::Utf16LE)
                                                                                                           << nul.arg("User");
        // HostName may list servers separated by commas. When every item is blank, the value names
        // no server and is refused.
        QTest::newRow("commas alone")     << QByteArray("[Servidor]\nHostName=,,,\n")                    << noHost;
        QTest::newRow("commas, blanks")   << QByteArray("[Servidor]\nHostName= , ,\t,\n")               << noHost;
        QTest::newRow("quoted commas")    << QByteArray("[Servidor]\nHostName=\",\"\n")                  << noHost;
        // Empty items between commas are accepted once at least one server is named.
        QTest::newRow("all fine")         << QByteArray("[Servidor]\nHostName=,db1,,db2\nPassword=a;b\n") << "";
        // An empty HostName passes. What is refused is a list of commas with no name in it, not an
        // absent value.
        QTest::newRow("empty host")       << QByteArray("[Servidor]\nHostName=\nUser=u\n")              << "";
        // Other sections are not the server's concern.
        QTest::newRow("NUL elsewhere")    << QByteArray("[Outra]\nUser=a\0b\n", 18)                     << "";
        // clang-format on
    }

    // An empty message means fromIni must accept the file. Otherwise it must throw SettingsError
    // with exactly that text.
    void unusableServerSettingsAreRefused()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        const IniFile ini = IniFile::fromBytes(file);
        try {
            // The result is discarded: it is built only to see whether fromIni throws.
            static_cast<void>(ServerSettings::fromIni(ini));
            QVERIFY2(message.isEmpty(), qPrintable(QStringLiteral("accepted; expected: ") + message));
        } catch (const SettingsError& e) {
            QCOMPARE(e.text(), message);
        }
    }

    // A file that exists and cannot be read is said so, with its name and the reason, and is
    // never taken for a missing one. The tests run as root, whom permissions do not stop:
    // the reader meets real failures of its own kinds instead.
    void unreadableFileSaysWhy_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("a folder in its place") << "folder";
        QTest::newRow("opens, then fails to read") << "unreadable";
    }

    void unreadableFileSaysWhy()
    {
        QFETCH(QString, what);
        QTemporaryDir dir;
        QString path = ProgramFiles::settingsPath(dir.path());
        // A directory named pgmq.ini exists but cannot be read as a file.
        if (what == QLatin1String("folder"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pgmq.ini")));
        else
            path = QStringLiteral("/proc/self/mem"); // opens for reading; reading at 0 fails

        const IniFile ini(path);
        // Both cases count as existing, so the failure must appear in readError and not as a
        // missing file.
        QVERIFY(ini.exists());
        const QString prefix =
            QStringLiteral("Não foi possível ler o arquivo de configuração \"%1\": ").arg(shownPath(path));
        QVERIFY2(ini.readError().startsWith(prefix), qPrintable(ini.readError()));
        // More than three characters after the prefix, so a real reason follows the colon.
        QVERIFY2(ini.readError().size() > prefix.size() + 3, qPrintable(ini.readError()));
        try {
            static_cast<void>(ServerSettings::fromIni(ini));
            QFAIL("an unreadable file was taken as settings");
        } catch (const SettingsError& e) {
            // fromIni throws the read error unchanged as its SettingsError.
            QCOMPARE(e.text(), ini.readError());
        }
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "TestIniFile.moc"
