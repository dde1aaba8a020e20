// Time of the access-password check (what every start pays) at the iteration count of new
// hashes and at the one earlier builds wrote, beside Qt's own PBKDF2-HMAC-SHA256 deriving
// the same key; the two sides take turns.
//   bench_password [ROUNDS]
#include "bench/support/Series.h"
#include "config/AccessPassword.h"
#include "config/IniFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QPasswordDigestor>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const QString typed = QStringLiteral("804279");
    const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    std::printf("verificar a senha de acesso, %d rodadas alternadas; ms: mediana (mín–máx)\n", rounds);
    double newCheck = 0, oldCheck = 0;
    for (const int iterations : {AccessPassword::defaultIterations, 120000}) {
        const QString setting = AccessPassword::makeHash(typed, salt, iterations);
        const AccessPassword password =
            AccessPassword::fromIni(IniFile::fromBytes("[Acesso]\nSenha=" + setting.toUtf8() + "\n"));
        const QByteArray expected = QByteArray::fromBase64(setting.section(u'$', 3).toLatin1());
        Series ours, qt;
        for (int i = 0; i < rounds; ++i) {
            bool ok = false;
            ours.ms.push_back(timeIt([&] { ok = password.verify(typed); }));
            if (!ok)
                return 1;
            QByteArray key;
            qt.ms.push_back(timeIt([&] {
                key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, typed.toUtf8(), salt,
                                                         iterations, 32);
            }));
            if (key != expected)
                return 1;
        }
        std::printf("  %7d iterações: programa (libcrypto) %8.1f (%.1f–%.1f)   Qt QPasswordDigestor %8.1f "
                    "(%.1f–%.1f)   razão %.2f\n",
                    iterations, ours.median(), ours.min(), ours.max(), qt.median(), qt.min(), qt.max(),
                    ours.median() / qt.median());
        if (iterations == AccessPassword::defaultIterations)
            newCheck = ours.median();
        else
            oldCheck = qt.median();
    }
    // What a start pays now (libcrypto, hash of a new setting) against before (Qt, 120,000).
    std::printf("  início: agora %.1f ms, antes (Qt, 120000) %.1f ms, razão %.2f\n", newCheck, oldCheck,
                newCheck / oldCheck);
    return 0;
}
