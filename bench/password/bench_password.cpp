// Time of the access-password check (what every start pays) at the iteration count of new
// hashes and at the one earlier builds wrote, each beside libcrypto's PKCS5_PBKDF2_HMAC
// deriving the same key at the same count, called directly: the floor of the work. The two
// sides take turns. Goal: the check within 1.10 times the floor (it adds reading the setting
// and comparing the keys).
//   bench_password [ROUNDS]
#include "bench/support/Goal.h"
#include "bench/support/Series.h"
#include "config/AccessPassword.h"
#include "config/IniFile.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <openssl/evp.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const QString typed = QStringLiteral("804279");
    const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    std::printf("verificar a senha de acesso, %d rodadas alternadas; ms: mediana (mín–máx); meta: razão das "
                "medianas\n",
                rounds);
    std::printf("  %10s  %-26s %-34s %6s  %s\n", "iterações", "programa", "libcrypto PKCS5_PBKDF2_HMAC",
                "razão", "meta");
    for (const int iterations : {AccessPassword::defaultIterations, 120000}) {
        const QString setting = AccessPassword::makeHash(typed, salt, iterations);
        const AccessPassword password =
            AccessPassword::fromIni(IniFile::fromBytes("[Acesso]\nSenha=" + setting.toUtf8() + "\n"));
        const QByteArray expected = QByteArray::fromBase64(setting.section(u'$', 3).toLatin1());
        const QByteArray typedBytes = typed.toUtf8();
        Series ours, floor;
        for (int i = 0; i < rounds; ++i) {
            bool ok = false;
            ours.ms.push_back(timeIt([&] { ok = password.verify(typed); }));
            if (!ok) {
                std::fprintf(stderr, "a verificação recusou a senha certa\n");
                return 1;
            }
            QByteArray key(expected.size(), '\0');
            int derived = 0;
            floor.ms.push_back(timeIt([&] {
                derived = PKCS5_PBKDF2_HMAC(typedBytes.constData(), static_cast<int>(typedBytes.size()),
                                            reinterpret_cast<const unsigned char*>(salt.constData()),
                                            static_cast<int>(salt.size()), iterations, EVP_sha256(),
                                            static_cast<int>(key.size()),
                                            reinterpret_cast<unsigned char*>(key.data()));
            }));
            // The floor counts only when it derived the very key the setting holds.
            if (derived != 1 || key != expected) {
                std::fprintf(stderr, "PKCS5_PBKDF2_HMAC não derivou a chave da configuração\n");
                return 1;
            }
        }
        const double ratio = ours.median() / floor.median();
        std::printf("  %10d  %-26s %-34s %6.2f  %s\n", iterations, qPrintable(ours.text(1)),
                    qPrintable(floor.text(1)), ratio,
                    qPrintable(goalVerdict(ratio, 1.10, QStringLiteral("×"))));
    }
    return 0;
}
