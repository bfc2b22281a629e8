#include "data/password.h"

#include "data/errors.h"

#include <sodium.h>

namespace data {

namespace {
// Argon2id cost of new hashes: two passes over 19 MiB, the commonly recommended minimum for
// interactive sign-in. Stored hashes carry their own parameters, so verification follows them.
constexpr unsigned long long kOpsLimit = 2;
constexpr size_t kMemLimit = 19u * 1024u * 1024u;

void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw DatabaseError(QStringLiteral("A biblioteca criptográfica não pôde ser iniciada."));
}
} // namespace

QString hashPassword(const QString &password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), kOpsLimit, kMemLimit) !=
        0)
        throw DatabaseError(QStringLiteral("Memória insuficiente para calcular a palavra-passe."));
    return QString::fromLatin1(out);
}

bool isHashedPassword(const QString &stored)
{
    return stored.startsWith(QLatin1String(crypto_pwhash_STRPREFIX));
}

bool verifyPassword(const QString &password, const QString &stored)
{
    // A user without any stored password cannot sign in with an empty one.
    if (stored.isEmpty()) return false;
    if (!isHashedPassword(stored)) return password == stored;
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    const QByteArray hashed = stored.toLatin1();
    if (hashed.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(hashed.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace data

namespace data {

PasswordCheck::PasswordCheck(const QString &password, const QString &stored)
    : m_outcome(std::async(std::launch::async, [password, stored] { return verifyPassword(password, stored); }))
{
}

bool PasswordCheck::passed()
{
    return m_outcome.get();
}

} // namespace data
