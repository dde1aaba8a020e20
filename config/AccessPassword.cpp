#include "config/AccessPassword.h"

#include "config/IniFile.h"

#include <QList>
#include <QRandomGenerator>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <stdexcept>

namespace {

constexpr QStringView scheme = u"pbkdf2-sha256";
constexpr QChar separator = u'$';
constexpr qsizetype hashLength = 32;
constexpr qsizetype saltLength = 16;
constexpr qsizetype minSaltLength = 8;
constexpr qsizetype maxSaltLength = 64;

// libcrypto's SHA-256 uses the processor's SHA instructions where there are any, which
// makes the login several times faster than a portable one at the same iteration count.
// Empty when the derivation failed.
QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    QByteArray utf8 = password.toUtf8();
    QByteArray key(hashLength, Qt::Uninitialized);
    const int ok = PKCS5_PBKDF2_HMAC(
        utf8.constData(), static_cast<int>(utf8.size()),
        reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()), iterations,
        EVP_sha256(), static_cast<int>(key.size()), reinterpret_cast<unsigned char*>(key.data()));
    OPENSSL_cleanse(utf8.data(), static_cast<size_t>(utf8.size()));
    return ok == 1 ? key : QByteArray();
}

// Takes as long for a near miss as for a far one, so the time of a refusal tells nothing.
bool equalInConstantTime(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() &&
           CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

// Canonical base64 only: what does not encode back to the same text is refused, so that
// stray characters or missing padding are not silently skipped.
bool decodeBase64(const QString& text, QByteArray& out)
{
    const QByteArray encoded = text.toLatin1();
    const auto result = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.toBase64() != encoded)
        return false;
    out = result.decoded;
    return true;
}

bool parseIterations(const QString& text, int& out)
{
    // Plain digits only: no sign, no blanks, no exponent; the length check keeps the
    // conversion from overflowing.
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    const int value = text.toInt();
    if (value < AccessPassword::minIterations || value > AccessPassword::maxIterations)
        return false;
    out = value;
    return true;
}

} // namespace

AccessPassword AccessPassword::fromIni(const IniFile& ini)
{
    return parse(ini.readString(QStringLiteral("Acesso"), QStringLiteral("Senha")));
}

AccessPassword AccessPassword::parse(const QString& text)
{
    AccessPassword result;
    const QList<QString> parts = text.split(separator);
    if (parts.size() != 4 || parts[0] != scheme)
        return result;
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
    if (!parseIterations(parts[1], iterations) || !decodeBase64(parts[2], salt) ||
        !decodeBase64(parts[3], hash))
        return result;
    if (salt.size() < minSaltLength || salt.size() > maxSaltLength || hash.size() != hashLength)
        return result;
    result.m_configured = true;
    result.m_iterations = iterations;
    result.m_salt = salt;
    result.m_hash = hash;
    return result;
}

bool AccessPassword::verify(const QString& typed) const
{
    if (!m_configured)
        return false;
    return equalInConstantTime(derive(typed, m_salt, m_iterations), m_hash);
}

QString AccessPassword::makeHash(const QString& password)
{
    std::array<quint32, saltLength / sizeof(quint32)> words{};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    const QByteArray salt(reinterpret_cast<const char*>(words.data()), saltLength);
    return makeHash(password, salt, defaultIterations);
}

QString AccessPassword::makeHash(const QString& password, const QByteArray& salt, int iterations)
{
    if (iterations < minIterations || iterations > maxIterations)
        throw std::out_of_range("PBKDF2 iteration count out of range");
    const QByteArray key = derive(password, salt, iterations);
    if (key.isEmpty())
        throw std::runtime_error("PBKDF2 key derivation failed");
    return scheme.toString() + separator + QString::number(iterations) + separator +
           QString::fromLatin1(salt.toBase64()) + separator + QString::fromLatin1(key.toBase64());
}
