#pragma once

#include <QByteArray>
#include <QString>

class IniFile;

// The access password asked before the main window appears. pgmq.ini holds only a salted
// slow hash of it, in one self-describing text:
//     pbkdf2-sha256$ITERATIONS$SALT_BASE64$HASH_BASE64
// so that neither the file nor the program gives the password away. A missing or
// malformed setting leaves the password unknown: then no typed text is accepted.
class AccessPassword
{
public:
    static constexpr int defaultIterations = 120000;

    static AccessPassword fromIni(const IniFile& ini);

    bool isConfigured() const { return m_configured; }
    // The derived hash is compared in constant time; false whenever not configured.
    bool verify(const QString& typed) const;

    // A new setting value for the password, with a fresh random salt.
    static QString makeHash(const QString& password);
    // The same with a given salt and iteration count, so that a result can be reproduced.
    static QString makeHash(const QString& password, const QByteArray& salt, int iterations);

    static QString notConfiguredMessage();

private:
    AccessPassword() = default;
    static AccessPassword parse(const QString& text);

    bool m_configured = false;
    int m_iterations = 0;
    QByteArray m_salt;
    QByteArray m_hash;
};
