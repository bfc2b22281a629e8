/*
 * Wraps libsodium's Ed25519 calls in functions on QByteArray. Creating keys, signing and verifying
 * first make sure the library has started; the text conversions need no such step. Sizes are
 * checked before a key or signature reaches libsodium, which takes plain pointers and reads fixed
 * lengths from them.
 */
#include "data/update_signature.h"

#include "data/errors.h"

#include <sodium.h>

namespace data::signature {

namespace {

void ensureSodium()
{
    // The static runs sodium_init once and keeps the outcome. It returns 0 on the first start, 1
    // when already started and -1 on failure; after a failure every later call throws without
    // trying again.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw DatabaseError(QStringLiteral("A biblioteca criptográfica não pôde ser iniciada."));
}

// The pointer borrows the array's memory, so the array must outlive the call that uses it.
const auto *bytes(const QByteArray &a)
{
    return reinterpret_cast<const unsigned char *>(a.constData());
}

// Spaces and line ends around the text are dropped, but a bad character inside it gives nullopt,
// as does a wrong length. A 32-byte key is 44 characters of base64.
std::optional<QByteArray> keyFromText(const QByteArray &text, qsizetype size)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::Base64Encoding |
                                                                            QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size) return std::nullopt;
    return decoded.decoded;
}

} // namespace

KeyPair generateKeyPair()
{
    ensureSodium();
    // Both buffers get their full size first, since libsodium writes into them without allocating.
    KeyPair pair{QByteArray(crypto_sign_PUBLICKEYBYTES, '\0'), QByteArray(crypto_sign_SECRETKEYBYTES, '\0')};
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(pair.publicKey.data()),
                        reinterpret_cast<unsigned char *>(pair.secretKey.data()));
    return pair;
}

QByteArray sign(const QByteArray &message, const QByteArray &secretKey)
{
    ensureSodium();
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES)
        throw DatabaseError(QStringLiteral("A chave secreta não tem o tamanho de uma chave Ed25519."));
    QByteArray signature(crypto_sign_BYTES, '\0');
    // The null argument is the optional output for the length, not needed because a detached
    // signature has a fixed size.
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr, bytes(message),
                         static_cast<unsigned long long>(message.size()), bytes(secretKey));
    return signature;
}

bool verify(const QByteArray &message, const QByteArray &signature, const QByteArray &publicKey)
{
    ensureSodium();
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES) return false;
    // libsodium returns 0 for a valid signature and -1 otherwise.
    return crypto_sign_verify_detached(bytes(signature), bytes(message),
                                       static_cast<unsigned long long>(message.size()), bytes(publicKey)) == 0;
}

QByteArray keyText(const QByteArray &key)
{
    return key.toBase64();
}

std::optional<QByteArray> publicKeyFromText(const QByteArray &text)
{
    return keyFromText(text, crypto_sign_PUBLICKEYBYTES);
}

std::optional<QByteArray> secretKeyFromText(const QByteArray &text)
{
    return keyFromText(text, crypto_sign_SECRETKEYBYTES);
}

} // namespace data::signature
