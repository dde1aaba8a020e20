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
    // Fewer rounds make the hash cheap to attack. More than the maximum would hold the
    // login for many seconds on an ordinary machine, so such a setting counts as malformed.
    static constexpr int minIterations = 1000;
    static constexpr int maxIterations = 2000000;
    // New hashes only: a stored hash names its own count, so older settings (120,000 was
    // the count before) keep verifying.
    static constexpr int defaultIterations = 600000;
    static_assert(minIterations <= defaultIterations && defaultIterations <= maxIterations);

    static AccessPassword fromIni(const IniFile& ini);

    [[nodiscard]] bool isConfigured() const { return m_configured; }
    // The derived hash is compared in constant time; false whenever not configured.
    [[nodiscard]] bool verify(const QString& typed) const;

    // A new setting value for the password, with a fresh random salt.
    static QString makeHash(const QString& password);
    // The same with a given salt and iteration count, so that a result can be reproduced.
    // Throws std::out_of_range for a count outside minIterations..maxIterations, which
    // would make a setting that fromIni refuses, and std::runtime_error when the
    // derivation itself fails.
    static QString makeHash(const QString& password, const QByteArray& salt, int iterations);

private:
    AccessPassword() = default;
    static AccessPassword parse(const QString& text);

    bool m_configured = false;
    int m_iterations = 0;
    QByteArray m_salt;
    QByteArray m_hash;
};
