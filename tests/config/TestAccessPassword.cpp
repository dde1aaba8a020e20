/*
 * Tests AccessPassword, which reads the Senha key of the Acesso section through IniFile and checks
 * typed passwords against it. The stored value is four '$'-joined parts: scheme, round count,
 * Base64 salt and Base64 32-byte key. makeHash writes such strings and refuses counts out of
 * range. The helpers build one fixed 1000-round hash and swap single parts of it, so each table
 * row alters just one thing. The tests also compare the derived keys with a published vector and
 * with QPasswordDigestor.
 */
#include "config/AccessPassword.h"
#include "config/IniFile.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QPasswordDigestor>
#include <QTest>

namespace {

// Shared by nearly every test; its non-ASCII letters let the "without accents" row show that
// accented characters take part in the key.
const QString storedPassword = QStringLiteral("804279-Ação");
// A fixed 16-byte salt makes every hash reproducible. It matches the salt length of a fresh
// default hash checked in freshHashIsSaltedAndSlow.
const QByteArray fixedSalt = QByteArray::fromHex("00112233445566778899aabbccddeeff");

// The lowest accepted count keeps the tables fast; the real default is checked on its own.
QString quickHash()
{
    // The result is the same on every call, which lets withPart and setting_data take it apart
    // repeatedly and get matching pieces.
    return AccessPassword::makeHash(storedPassword, fixedSalt, 1000);
}

// Wraps the value in a one-line INI text and parses it. For example, "x" becomes
// "[Acesso]\nSenha=x\n".
AccessPassword fromSetting(const QString& value)
{
    return AccessPassword::fromIni(IniFile::fromBytes("[Acesso]\nSenha=" + value.toUtf8() + "\n"));
}

// Index 0 is the scheme, 1 the count, 2 the salt and 3 the key, so it must be 0 to 3. For example,
// withPart(1, "999") gives the quick hash with 999 in place of 1000.
QString withPart(int index, const QString& replacement)
{
    QStringList parts = quickHash().split(u'$');
    parts[index] = replacement;
    return parts.join(u'$');
}

} // namespace

class TestAccessPassword : public QObject
{
    Q_OBJECT

private slots:
    void verify_data();
    void verify();
    void storedKeyOneByteOff_data();
    void storedKeyOneByteOff();
    void setting_data();
    void setting();
    void iterationBound_data();
    void iterationBound();
    void makeHashKeepsToTheBound();
    void knownAnswer();
    void hashOfEarlierBuildsStillVerifies();
    void sameKeyAsQtDerivation_data();
    void sameKeyAsQtDerivation();
    void freshHashIsSaltedAndSlow();
};

void TestAccessPassword::verify_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");

    // clang-format off
    QTest::newRow("right")            << storedPassword                    << true;
    // Differs from the stored password in one digit only.
    QTest::newRow("wrong")            << QStringLiteral("804278-Ação")     << false;
    QTest::newRow("empty")            << QString()                         << false;
    // Surrounding blanks are not trimmed, so they make a different password.
    QTest::newRow("blank before")     << u' ' + storedPassword             << false;
    QTest::newRow("blank after")      << storedPassword + u' '             << false;
    QTest::newRow("different case")   << QStringLiteral("804279-AÇÃO")     << false;
    QTest::newRow("without accents")  << QStringLiteral("804279-Acao")     << false;
    QTest::newRow("prefix only")      << QStringLiteral("804279")          << false;
    // clang-format on
}

void TestAccessPassword::verify()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);

    const AccessPassword password = fromSetting(quickHash());
    QVERIFY(password.isConfigured());
    QCOMPARE(password.verify(typed), accepted);
}

// Each row gives a byte index into the 32-byte key and an XOR mask for it.
void TestAccessPassword::storedKeyOneByteOff_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("mask");

    // clang-format off
    QTest::newRow("first byte")        << 0  << 0x01;
    QTest::newRow("middle byte")       << 16 << 0x01;
    // Flips only bit 7 of byte 13.
    QTest::newRow("middle, high bit")  << 13 << 0x80;
    QTest::newRow("last byte")         << 31 << 0x01;
    // 0xFF inverts all eight bits of the last byte.
    QTest::newRow("last, every bit")   << 31 << 0xFF;
    // clang-format on
}

// The whole stored key is compared: a key that differs from the right one in a single byte,
// wherever it is, lets the right password in no more than a wrong one.
void TestAccessPassword::storedKeyOneByteOff()
{
    QFETCH(int, byte);
    QFETCH(int, mask);

    // section(u'$', 3) takes everything from the fourth part on, which here is just the key.
    QByteArray key = QByteArray::fromBase64(quickHash().section(u'$', 3).toLatin1());
    QCOMPARE(key.size(), 32);
    // XOR keeps the key at 32 bytes and valid Base64, so the setting still parses and only the key
    // comparison can fail.
    key[byte] = static_cast<char>(key[byte] ^ mask);
    const AccessPassword password = fromSetting(withPart(3, QString::fromLatin1(key.toBase64())));
    QVERIFY(password.isConfigured());
    QVERIFY(!password.verify(storedPassword));
}

void TestAccessPassword::setting_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("configured");

    // The raw bytes are used by rows that wrap the value in a different way than acesso does.
    const QByteArray good = quickHash().toUtf8();
    const auto acesso = [](const QString& value) { return "[Acesso]\nSenha=" + value.toUtf8() + "\n"; };
    // A 4-byte salt is below the 8-byte salt accepted in sameKeyAsQtDerivation.
    const QString shortSalt = QString::fromLatin1(QByteArray("abcd").toBase64());
    // 16 bytes is half the 32-byte key length.
    const QString shortHash = QString::fromLatin1(QByteArray(16, 'x').toBase64());
    // A 16-byte salt encodes to 24 characters ending in "==". Stripping the padding leaves 22
    // characters.
    const QString unpaddedSalt = withPart(2, quickHash().split(u'$')[2].remove(u'='));

    // clang-format off
    QTest::newRow("valid")                  << acesso(quickHash())                        << true;
    // Section and key names match regardless of case, and blanks around '=' and double quotes
    // around the value are accepted.
    QTest::newRow("quoted, case of names")  << "[ACESSO]\nsenha = \"" + good + "\"\n"     << true;
    QTest::newRow("no file contents")       << QByteArray()                               << false;
    QTest::newRow("key absent")             << QByteArray("[Acesso]\nOutra=1\n")         << false;
    QTest::newRow("other section")          << "[Servidor]\nSenha=" + good + "\n"         << false;
    QTest::newRow("empty")                  << acesso(QString())                          << false;
    QTest::newRow("plain password")         << acesso(storedPassword)                     << false;
    // The scheme must be exactly "pbkdf2-sha256" in lowercase.
    QTest::newRow("wrong scheme")           << acesso(withPart(0, "pbkdf2-sha1"))         << false;
    QTest::newRow("scheme in capitals")     << acesso(withPart(0, "PBKDF2-SHA256"))       << false;
    QTest::newRow("zero iterations")        << acesso(withPart(1, "0"))                   << false;
    QTest::newRow("too few iterations")     << acesso(withPart(1, "999"))                 << false;
    QTest::newRow("too many iterations")    << acesso(withPart(1, "10000001"))            << false;
    // A count beyond the 64-bit range is refused as well.
    QTest::newRow("absurd iterations")      << acesso(withPart(1, "99999999999999999999")) << false;
    // The count must be plain decimal digits, so signs, exponents and blanks are all refused.
    QTest::newRow("signed iterations")      << acesso(withPart(1, "+1000"))               << false;
    QTest::newRow("negative iterations")    << acesso(withPart(1, "-1000"))               << false;
    QTest::newRow("iterations as exponent") << acesso(withPart(1, "1e4"))                 << false;
    QTest::newRow("blank in iterations")    << acesso(withPart(1, " 1000"))               << false;
    // '!' is outside the Base64 alphabet.
    QTest::newRow("salt not base64")        << acesso(withPart(2, "!!!!ABCDEFGHIJKLMNOPQR")) << false;
    QTest::newRow("salt without padding")   << acesso(unpaddedSalt)                       << false;
    QTest::newRow("salt too short")         << acesso(withPart(2, shortSalt))             << false;
    QTest::newRow("hash not base64")        << acesso(withPart(3, "not*base64"))          << false;
    QTest::newRow("hash too short")         << acesso(withPart(3, shortHash))             << false;
    // section(u'$', 0, 2) keeps only the first three parts.
    QTest::newRow("hash missing")           << acesso(quickHash().section(u'$', 0, 2))    << false;
    QTest::newRow("extra part")             << acesso(quickHash() + "$AAAA")              << false;
    // clang-format on
}

void TestAccessPassword::setting()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, configured);

    const AccessPassword password = AccessPassword::fromIni(IniFile::fromBytes(ini));
    QCOMPARE(password.isConfigured(), configured);
    // An unknown password lets nothing in, not even the empty text.
    QCOMPARE(password.verify(storedPassword), configured);
    // Even with a valid setting, empty input is never accepted.
    QVERIFY(!password.verify(QString()));
}

// 2000000 accepted and 2000001 refused fix the upper bound on the count exactly.
void TestAccessPassword::iterationBound_data()
{
    QTest::addColumn<int>("iterations");
    QTest::addColumn<bool>("configured");

    // clang-format off
    QTest::newRow("the most allowed") << 2000000  << true;
    QTest::newRow("one more")         << 2000001  << false;
    QTest::newRow("ten million")      << 10000000 << false;
    // clang-format on
}

// The count is judged when the setting is read: a count that would hold the login for
// many seconds is refused at once, with no rounds run. An accepted count is not verified
// here, as two million rounds take seconds.
void TestAccessPassword::iterationBound()
{
    QFETCH(int, iterations);
    QFETCH(bool, configured);

    // Timed from the start of parsing, so the 1000 ms limit covers both reading the setting and
    // the refused verify.
    QElapsedTimer timer;
    timer.start();
    const AccessPassword password = fromSetting(withPart(1, QString::number(iterations)));
    QCOMPARE(password.isConfigured(), configured);
    if (!configured) {
        QVERIFY(!password.verify(storedPassword));
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    }
}

void TestAccessPassword::makeHashKeepsToTheBound()
{
    // makeHash refuses counts outside the bounds with std::out_of_range instead of writing a
    // setting that fromIni would reject. Both sides are checked.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, AccessPassword::makeHash(storedPassword, fixedSalt,
                                                                         AccessPassword::maxIterations + 1));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, AccessPassword::makeHash(storedPassword, fixedSalt,
                                                                         AccessPassword::minIterations - 1));
}

void TestAccessPassword::knownAnswer()
{
    // PBKDF2-HMAC-SHA256 of a published test vector: pins the stored format and algorithm,
    // so hashes written by one build are read by the next.
    const QByteArray salt("saltSALTsaltSALTsaltSALTsaltSALTsalt");
    const QByteArray key =
        QByteArray::fromHex("348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1");
    // Built in the same scheme$count$salt$key layout, using standard padded Base64.
    const QString expected = QStringLiteral("pbkdf2-sha256$4096$") + QString::fromLatin1(salt.toBase64()) +
                             u'$' + QString::fromLatin1(key.toBase64());

    QCOMPARE(AccessPassword::makeHash(QStringLiteral("passwordPASSWORDpassword"), salt, 4096), expected);
    const AccessPassword password = fromSetting(expected);
    QVERIFY(password.verify(QStringLiteral("passwordPASSWORDpassword")));
    // Dropping the last character must fail.
    QVERIFY(!password.verify(QStringLiteral("passwordPASSWORDpasswor")));
}

// Written by tramelia-senha when it derived keys through Qt and made 120,000 rounds:
// settings in use keep letting their password in.
void TestAccessPassword::hashOfEarlierBuildsStillVerifies()
{
    // 120000 lies between the two bounds, so the setting is accepted as it stands.
    const QString setting = QStringLiteral(
        "pbkdf2-sha256$120000$ABEiM0RVZneImaq7zN3u/w==$KfAwQ1FGdmyXqKUqA0AYTHGQjfpVtYA9tAkCl/86szc=");
    const AccessPassword password = fromSetting(setting);
    QVERIFY(password.isConfigured());
    QVERIFY(password.verify(storedPassword));
    QVERIFY(!password.verify(QStringLiteral("804279-Acao")));
    // makeHash must reproduce the stored string exactly, so both the encoding and the derivation
    // stay fixed.
    QCOMPARE(AccessPassword::makeHash(storedPassword, fixedSalt, 120000), setting);
}

void TestAccessPassword::sameKeyAsQtDerivation_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");

    // Longer than a SHA-256 block, so that HMAC hashes the key first.
    const QString longPassword = QString(70, u'ç');
    // 128 hex digits decode to a 64-byte salt.
    const QByteArray longSalt = QByteArray::fromHex(QByteArray(128, 'a'));

    // clang-format off
    QTest::newRow("ascii")             << QStringLiteral("804279")  << fixedSalt           << 1000;
    // An odd count guards against rounds being processed in pairs.
    QTest::newRow("accents, odd count")<< storedPassword            << fixedSalt           << 1001;
    QTest::newRow("shortest salt")     << storedPassword            << QByteArray("12345678") << 2048;
    QTest::newRow("longest salt")      << storedPassword            << longSalt            << 1000;
    QTest::newRow("long password")     << longPassword              << fixedSalt           << 1000;
    // fromUtf8 with an explicit length keeps the embedded NUL, so zero bytes must pass through
    // without cutting the input short.
    QTest::newRow("bytes with zeros")  << QString::fromUtf8("a\0b", 3)<< QByteArray(16, '\0') << 1000;
    // clang-format on
}

// Keys are byte for byte what the earlier Qt derivation gave for the same input.
void TestAccessPassword::sameKeyAsQtDerivation()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);

    // The reference key comes from the UTF-8 bytes of the password with a 32-byte output, the same
    // input makeHash is expected to use.
    const QByteArray qtKey =
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, typed.toUtf8(), salt, iterations, 32);
    const QString made = AccessPassword::makeHash(typed, salt, iterations);
    // Only the key part is compared, since the other parts come straight from the row.
    QCOMPARE(made.section(u'$', 3), QString::fromLatin1(qtKey.toBase64()));
    QVERIFY(fromSetting(made).verify(typed));
}

void TestAccessPassword::freshHashIsSaltedAndSlow()
{
    // The default overload picks its own salt and count.
    const QString first = AccessPassword::makeHash(storedPassword);
    const QString second = AccessPassword::makeHash(storedPassword);
    // Two hashes of the same password differ, so each call draws a new salt.
    QVERIFY(first != second);

    const QStringList parts = first.split(u'$');
    QCOMPARE(parts.size(), 4);
    // The default count is 600000, well inside the accepted range.
    QCOMPARE(parts[1], QStringLiteral("600000"));
    QCOMPARE(QByteArray::fromBase64(parts[2].toLatin1()).size(), 16);

    const AccessPassword password = fromSetting(second);
    QVERIFY(password.verify(storedPassword));
    // The digits alone are only a prefix of the stored password and must be refused.
    QVERIFY(!password.verify(QStringLiteral("804279")));
}

// Runs the tests under a QCoreApplication with no GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestAccessPassword)
#include "TestAccessPassword.moc"
